// The picture as an 8-bit palette PNG, byte for byte as sprout-render's
// libpng writes it: no filter on any row (libpng's choice for a palette),
// zlib's default level through pako's port of it, IDAT chunks of at most
// 8192 bytes, and no chunks beyond IHDR, PLTE, IDAT and IEND.
// Loaded into the worker after pako_deflate.min.js.

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function pngChunk(type, body) {
  const chunk = new Uint8Array(12 + body.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, body.length);
  for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
  chunk.set(body, 8);
  let crc = 0xffffffff;
  for (let i = 4; i < 8 + body.length; ++i) crc = crcTable[(crc ^ chunk[i]) & 0xff] ^ (crc >>> 8);
  view.setUint32(8 + body.length, (crc ^ 0xffffffff) >>> 0);
  return chunk;
}

// `indices`: width * height palette indices; `palette`: 3 bytes an index.
function indexedPng(indices, width, height, palette) {
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header[8] = 8; // bits per index
  header[9] = 3; // a palette
  const rows = new Uint8Array((width + 1) * height);
  for (let y = 0; y < height; ++y) rows.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
  const deflated = pako.deflate(rows, { level: 6 });
  const chunks = [pngChunk("IHDR", header), pngChunk("PLTE", palette)];
  const idatSize = 8192;
  for (let at = 0; at < deflated.length; at += idatSize) chunks.push(pngChunk("IDAT", deflated.subarray(at, at + idatSize)));
  chunks.push(pngChunk("IEND", new Uint8Array()));
  const file = new Uint8Array(8 + chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  file.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let at = 8;
  for (const chunk of chunks) {
    file.set(chunk, at);
    at += chunk.length;
  }
  return file;
}
