// Opening, mapping and releasing the image file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"
#include "platform/platform.h"

// Images must stay below 2^31 bytes: the page arithmetic is signed 32-bit.
constexpr uint64_t kMaxImageSize = 0x7FFFFFFFu;

// Opens path read-only and maps it whole; only when that succeeded releases the image held in
// AppState and takes the new one (imageFile, imageMapping, imageBase, imageSize), sets topOffset and
// loadAddress to 0, forgets the places of the page (ForgetPagePlaces) and copies fileTitle (the name without
// its folder, at most 255 characters; when fileTitle is null or empty, the last component of path). On
// failure nothing in AppState changes and reason receives a short text such as "No such file or directory",
// "is a directory", "is not a regular file", "is empty" or "is 2 GiB or larger (the limit is 2147483647
// bytes)".
bool LoadImageFile(const char* path, const char* fileTitle, char* reason, size_t reasonSize);

// The settings of an open-file dialog of the window's: titled title, its first filter chosen, starting
// in loadFolder, for an existing file, into path and fileTitle.
OpenFileName OpenDialogSettings(Window* window, const char* title, const char* filter, char* path,
                                size_t pathSize, char* fileTitle, size_t fileTitleSize);

// The settings of a save-file dialog of the window's, as OpenDialogSettings gives them but for a file
// that need not exist yet and that the user is asked about before an existing one is replaced: path
// holds the name proposed (empty: none), and a name typed without an extension gets extension
// (null: none).
OpenFileName SaveDialogSettings(Window* window, const char* title, const char* filter, const char* extension,
                                char* path, size_t pathSize, char* fileTitle, size_t fileTitleSize);

// Whether path names the open file, whatever its spelling or links: the image shown is never a
// file the window writes.
bool NamesTheFile(const char* path, FileHandle file);

// The name of a file the window writes from the image, asked in the save-file dialog of
// SaveDialogSettings captioned caption, path holding the name proposed: true with the name in path.
// A name the dialog cannot hand over, and one that names the image's own file (image), are told in
// a message box captioned caption and give false, as Cancel does.
bool AskSaveName(Window* window, const char* caption, const char* filter, const char* extension,
                 FileHandle image, char* path, size_t pathSize);

// The message box of a save that was refused: lead, the name and the reason, captioned caption.
void ReportSaveRefusal(Window* window, const char* caption, const char* lead, const char* name,
                       const char* reason);

// The message box of a write that failed: "Cannot save " and the writer's "PATH: why" (what, when
// it gave none), captioned caption.
void ReportSaveFailure(Window* window, const char* caption, const char* reason, const char* what);

// The Load command: the open-file dialog, starting in loadFolder and offering the usual names of
// images before all files, then OpenImageFile; a choice whose path or name the dialog cannot hand
// over is shown in a message box.
void OpenImage(Window* window);

// Loads path for the window, whether chosen in the dialog, named on the command line or dropped on
// the window: LoadImageFile, then the byte order by the View > Byte Order choice, the folder
// remembered for the dialog, a repaint with erasing and the title. A failure is shown in a message
// box naming the file and the reason, and the previous image, title and page stay. fileTitle may be
// null: the name is then the path's last component.
void OpenImageFile(Window* window, const char* path, const char* fileTitle);

// The message box of a load that failed: "Cannot load NAME: REASON", NAME the title or, when it is
// empty, the path's last component.
void ReportLoadFailure(Window* window, const char* title, const char* path, const char* reason);

// With Detect chosen, the order the loaded image's first word names (v64 when it names none);
// otherwise byteOrder stays the order chosen.
void ApplyByteOrderChoice();

// "Quorlan 64 - " and fileTitle, then " [z64]" or " [n64]" when the image is read in an order other
// than the copier's.
void SetImageTitle(Window* window);

// Releases what the image fields hold (at exit), without clearing them: after it, only
// ResetAppState() makes the record fit for another load.
void ReleaseImage();
