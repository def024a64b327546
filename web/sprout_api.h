// The C interface that the page calls in the WebAssembly build; it builds
// natively as well, for the tests.
//
//   sprout_session* s = sprout_new();            // null when out of memory
//   memcpy(sprout_input(s, n), bytes, n);        // then one of:
//   sprout_open(s, n);  sprout_open_fragment(s, n);
//   sprout_move(s, x, y); sprout_press(s);
//   const unsigned char* picture = sprout_picture(s);   // 512 * 512 indices
//
// Opening a plant that grows calls globalThis.sproutGrowth(grown, asked),
// where the WebAssembly build has one, with the generations grown and asked
// for, at most ten times a second.
//
// No call throws. Out of memory leaves the session as it was and returns
// the failure value; sprout_message() then says what happened, as does a
// refused rewrite. Pointers returned stay valid until the next call.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sprout_session sprout_session;

// The window's palette: red, green and blue of each of the 256 indices.
sprout_session* sprout_new(void);
void sprout_delete(sprout_session* s);

// The window's palette: red, green and blue of each of the 256 indices.
const unsigned char* sprout_palette(const sprout_session* s);

// A buffer of `size` bytes for the next sprout_open or sprout_open_fragment;
// null when out of memory.
char* sprout_input(sprout_session* s, size_t size);
// Opens the first `size` input bytes as a program file (lines joined) as a
// new step. 1 on success, 0 when out of memory.
int sprout_open(sprout_session* s, size_t size);
// Opens a URL fragment's "text=" plant (grow and clicks applied) as a new
// step. 1 on success; 2 when it names an example, whose name then is
// sprout_message(); 0 when it cannot be read or memory runs out, with the
// reason in sprout_message().
int sprout_open_fragment(sprout_session* s, size_t size);
// Opens the first `size` input bytes as the example that the last fragment
// named, with that fragment's grow and clicks. 1 on success, 0 when out of
// memory or no fragment named an example.
int sprout_open_example(sprout_session* s, size_t size);

// Opens a plant again from its recipe: the first `sourceSize` input bytes are
// its source, the rest up to `size` a fragment such as sprout_recipe gives
// ("text=&grow=N&clicks=...&grow=N..."), whose text is left empty. 1 on success, 0 when
// it cannot be read or memory runs out.
int sprout_open_plant(sprout_session* s, size_t sourceSize, size_t size);

void sprout_move(sprout_session* s, int x, int y);
// 0 nothing selected or nothing changed, 1 the text grew, 2 the rewrite was
// refused (sprout_message says so), 3 out of memory.
int sprout_press(sprout_session* s);
// One generation of the whole string as a new step, as sprout-render's
// --grow 1; the outcomes of sprout_press.
int sprout_grow_all(sprout_session* s);
int sprout_undo(sprout_session* s);
int sprout_redo(sprout_session* s);
int sprout_can_undo(const sprout_session* s);
int sprout_can_redo(const sprout_session* s);

// 1 when the next sprout_picture draws anew.
int sprout_stale(const sprout_session* s);
// The picture, drawn first if anything changed; null when out of memory.
const unsigned char* sprout_picture(sprout_session* s);
// The picture as saved: no pointer circle, no highlight. The next
// sprout_picture draws the frame again.
const unsigned char* sprout_picture_without_pointer(sprout_session* s);
// The selection of the picture, 0 when nothing is under the pointer.
double sprout_selection(sprout_session* s);
// The selection a frame with the pointer at (x, y) would pick, without
// drawing and without moving the pointer; 0 when nothing is there.
double sprout_selection_at(sprout_session* s, int x, int y);
// Symbols a click at the selection would give; -1 without a selection, -2
// when the rewrite would be refused, -3 when it is too costly to work out
// ahead of the click.
double sprout_click_symbols(sprout_session* s);

const char* sprout_text(const sprout_session* s);
double sprout_text_size(const sprout_session* s);
const char* sprout_source(const sprout_session* s);
double sprout_source_size(const sprout_session* s);
double sprout_history_bytes(const sprout_session* s);
// Steps that undo dropped, oldest first, to stay within its budget.
double sprout_history_dropped(const sprout_session* s);
// 1 when the current step grew or clicked its source, 0 when it is the
// source as opened or edited.
int sprout_step_grown(const sprout_session* s);
// A file that loads as exactly the program text; null when out of memory.
const char* sprout_saved_file(sprout_session* s);
double sprout_saved_file_size(const sprout_session* s);

// Zero-terminated texts: the last complaint, the share fragment of the
// current step, and the sprout-render line for its source saved as
// `programFile` and the picture written to `pictureFile`.
const char* sprout_message(const sprout_session* s);
const char* sprout_share(sprout_session* s);
// The length of sprout_share's fragment, found without writing it.
double sprout_share_size(const sprout_session* s);
// The current step's fragment with an empty text: its growths and clicks
// in order.
const char* sprout_recipe(sprout_session* s);
const char* sprout_command(sprout_session* s, const char* programFile, const char* pictureFile);

// The likely mistakes in the source as opened or edited, as sprout-render
// --check finds them: one "LINE:COLUMN: message" line each, empty when there
// is nothing to say; null when out of memory.
const char* sprout_check(sprout_session* s);

#ifdef __cplusplus
}
#endif
