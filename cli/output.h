// Standard output for the dump: one large buffer written out with fwrite, and the filter that keeps
// image bytes from reaching a terminal as control sequences.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/grid/char_grid.h"
#include "platform/printed.h"

void PutBytes(const char* bytes, size_t count);
// The same for a block of a few hundred KiB or more: what is buffered is written out, then the block
// as it is, with no copy into the buffer.
void PutBlock(const char* bytes, size_t count);
void PutText(const char* text);
// text's lines, each preceded by prefix when it is not null (the file's name and a colon before
// every line when several files are dumped). A last line without a line feed gets one.
void PutLines(const char* prefix, const char* text, size_t count);
// A --count's one line: the number, after prefix as PutLines puts it.
void PutCountLine(const char* prefix, uint64_t count);
// prefix (when not null), value as 8 upper-case hexadecimal digits, and a line feed: one match of
// a search, as fast as a whole image's worth of them needs.
void PutOffsetLine(const char* prefix, uint32_t value);
// Bytes from an image or a file name, each through Printed.
void PutFiltered(const char* bytes, size_t count, bool raw);
// Every byte of bytes[0 .. count - 1] through Printed, not raw. Bytes past count, up to the next
// multiple of 16, may be rewritten as well: count may reach into room the caller owns and has not
// filled yet.
void FilterInPlace(char* bytes, size_t count);
// Room for count more bytes after what is buffered, what is buffered written out first when there is
// not enough; count is at most kOutputRoom. The bytes written there are kept by Commit, up to count.
constexpr size_t kOutputRoom = size_t(1) << 17;
char* OutputRoom(size_t count);
void Commit(size_t count);
// Text line `line` of the grid as its cells from column 1 to lastColumn, trailing blanks trimmed,
// filtered, and a line feed. Cells past the last one drawn are blank, so lastColumn may be that
// one's column instead of the grid's last.
void PutGridLine(const CharGrid& grid, int line, int lastColumn, bool raw);
// A name as a JSON string, in ASCII only: '"' and '\\' escaped, every other byte outside 0x20 to
// 0x7E as a \uXXXX escape: the character of a well-formed UTF-8 sequence (as a surrogate pair above
// U+FFFF), otherwise the character of the byte's own value, so that any name gives valid JSON.
void PutJsonString(const char* text);
// Writes what is buffered; gives 0, or the errno of the first write to standard output that failed.
// Nothing is written after that failure.
int FlushOutput();
// Whether a write to standard output has failed: the dump then stops.
bool OutputFailed();
// A line for standard error, written in one piece (see ReportLine).
void PutErrorLine(const char* line, size_t count);

// A process that dumps files for the process that started it sends both streams on one pipe, in
// frames that keep their order: a byte naming the stream, the length as 4 bytes, the least
// significant first, and that many bytes; after each file a frame of its exit code as 4 bytes.
// FrameOutputOn drops what is buffered, which belongs to the process that started this one, and
// sends everything after it on fd.
constexpr size_t kFrameHeader = 5;
constexpr char kOutputFrame = 'o';
constexpr char kErrorFrame = 'e';
constexpr char kEndFrame = 'x';
void FrameOutputOn(int fd);
// What is buffered, then the frame that ends a file; false when the pipe took neither.
bool PutFileEnd(int exitCode);
