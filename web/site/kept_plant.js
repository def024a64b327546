// A plant whose link is too long for the address, kept in IndexedDB so that
// a reload of the same tab opens it again. Each tab keeps its own, under a
// name that lives in sessionStorage (which a reload keeps and a new tab does
// not); only the few newest tabs' plants stay. Every call settles, kept or
// not: a browser without IndexedDB, or one that refuses it, keeps nothing.
//
//   const kept = await keepPlant({ source, recipe, name });   // true when kept
//   const plant = await keptPlant();                           // or null
//   await forgetPlant();

export const mostKeptBytes = 16 << 20;
const mostTabs = 4;
const store = "plants";

function tabName() {
  try {
    let name = sessionStorage.getItem("sprout-tab");
    if (!name) {
      name = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
      sessionStorage.setItem("sprout-tab", name);
    }
    return name;
  } catch {
    return null;
  }
}

function database() {
  return new Promise((done, failed) => {
    const request = indexedDB.open("sprout", 1);
    request.onupgradeneeded = () => request.result.createObjectStore(store);
    request.onsuccess = () => done(request.result);
    request.onerror = () => failed(request.error);
    request.onblocked = () => failed(new Error("blocked"));
  });
}

// Runs `work` on the store and settles when its transaction does.
async function withStore(mode, work) {
  const db = await database();
  try {
    return await new Promise((done, failed) => {
      const transaction = db.transaction(store, mode);
      let answer = null;
      work(transaction.objectStore(store), (value) => (answer = value));
      transaction.oncomplete = () => done(answer);
      transaction.onerror = () => failed(transaction.error);
      transaction.onabort = () => failed(transaction.error);
    });
  } finally {
    db.close();
  }
}

export async function keepPlant({ source, recipe, name }) {
  const tab = tabName();
  if (!tab || source.length > mostKeptBytes || typeof indexedDB === "undefined") return false;
  try {
    await withStore("readwrite", (plants) => {
      plants.put({ source, recipe, name, kept: Date.now() }, tab);
      // Plants of tabs long closed go, oldest first: read only when there
      // are more than are kept, since every step of a long plant comes here.
      // The keys come after the plants, so both are there when they do.
      const counted = plants.count();
      counted.onsuccess = () => {
        if (counted.result <= mostTabs) return;
        const all = plants.getAll();
        const keys = plants.getAllKeys();
        keys.onsuccess = () => {
          const byAge = keys.result.map((key, i) => [key, all.result[i].kept]).sort((a, b) => b[1] - a[1]);
          for (const [key] of byAge.slice(mostTabs)) if (key !== tab) plants.delete(key);
        };
      };
    });
    return true;
  } catch {
    return false;
  }
}

export async function keptPlant() {
  const tab = tabName();
  if (!tab || typeof indexedDB === "undefined") return null;
  try {
    return await withStore("readonly", (plants, answer) => {
      const request = plants.get(tab);
      request.onsuccess = () => answer(request.result ?? null);
    });
  } catch {
    return null;
  }
}

export async function forgetPlant() {
  const tab = tabName();
  if (!tab || typeof indexedDB === "undefined") return;
  try {
    await withStore("readwrite", (plants) => plants.delete(tab));
  } catch {
    // Nothing was kept, or nothing can be.
  }
}
