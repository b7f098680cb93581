// libFuzzer target: the whole of quorlan64-dump, in-process, on a chosen command line and file.
//
// Input: a byte whose low three bits count the arguments, the arguments and then the image file's
// name, each ended by a zero byte, then the file's bytes. The argument "@" stands for the image's
// path; every other operand names an entry of a private folder (its slashes dropped), so the
// program can meet the image, a missing file, the folder and its parent, and nothing else.
// The program's standard output and error are caught in memory and checked against what the page,
// the whole-image dump, File Info, the search and the errors must print; the file must come out
// unchanged and no descriptor may stay open. Any difference traps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/app_state.h"
#include "app/app_values.h"
#include "cli/dump.h"
#include "cli/options.h"
#include "cli/output.h"
#include "fuzz/reference_search.h"
#include "search/offset_conversion.h"
#include "search/search.h"
#include "views/decoder.h"
#include "views/views.h"

namespace {

constexpr int kMaxArguments = 7; // a mask as well
constexpr size_t kMaxNameLength = 200;
constexpr char kProgramName[] = "quorlan64-dump";
constexpr char kErrorPrefix[] = "quorlan64-dump: ";

std::string folder;

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

void RemoveFolder() {
    rmdir(folder.c_str());
}

struct Reader {
    const uint8_t* data;
    size_t size;
    std::string Token() {
        std::string token;
        while (size > 0) {
            const char c = char(*data++);
            --size;
            if (c == '\0') break;
            token.push_back(c);
        }
        return token;
    }
};

struct Run {
    std::string imagePath;
    std::vector<uint8_t> bytes;
    std::vector<std::string> arguments; // argv[0] included
};

Run ReadRun(const uint8_t* data, size_t size) {
    Reader in{data, size};
    Run run;
    const int count = size > 0 ? in.data[0] & kMaxArguments : 0;
    if (size > 0) {
        ++in.data;
        --in.size;
    }
    std::vector<std::string> given;
    for (int i = 0; i < count; ++i)
        given.push_back(in.Token());
    std::string name;
    for (char c : in.Token())
        if (c != '/' && name.size() < kMaxNameLength) name.push_back(c);
    if (name.empty() || name == "." || name == "..") name = "image";
    run.imagePath = folder + "/" + name;
    run.bytes.assign(in.data, in.data + in.size);

    run.arguments.push_back(kProgramName);
    bool operandsOnly = false;
    for (const std::string& arg : given) {
        const bool option = !operandsOnly && arg.size() > 1 && arg[0] == '-';
        const bool marker = !operandsOnly && arg == "--";
        if (marker) operandsOnly = true;
        if (arg == "@") {
            run.arguments.push_back(run.imagePath);
        } else if (option || marker) {
            run.arguments.push_back(arg);
        } else {
            std::string entry;
            for (char c : arg)
                if (c != '/') entry.push_back(c);
            run.arguments.push_back(folder + "/" + entry);
        }
    }
    return run;
}

bool WriteImage(const Run& run) {
    const int fd = open(run.imagePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < run.bytes.size()) {
        const ssize_t n = write(fd, run.bytes.data() + written, run.bytes.size() - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    close(fd);
    return written == run.bytes.size();
}

std::vector<uint8_t> ReadBack(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0);
    uint8_t chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    close(fd);
    return bytes;
}

int LowestFreeDescriptor() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(fd);
    return fd;
}

// What the program printed on its two streams.
struct Streams {
    int exitCode = 0;
    std::string out;
    std::string err;
};

Streams RunProgram(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& arg : arguments)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const std::vector<const char*> given = argv;

    char* outText = nullptr;
    size_t outSize = 0;
    char* errText = nullptr;
    size_t errSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    FILE* err = open_memstream(&errText, &errSize);
    Check(out != nullptr && err != nullptr);
    // The C library lets its standard streams be replaced; the fuzzer's own reports keep the
    // stream it took at start-up and the sanitizers write to the descriptor, so they still show.
    FILE* const savedOut = stdout;
    FILE* const savedErr = stderr;
    stdout = out;
    stderr = err;
    Streams printed;
    printed.exitCode = DumpMain(int(arguments.size()), argv.data());
    // The command line is read where it lies, never rearranged.
    Check(argv == given);
    stdout = savedOut;
    stderr = savedErr;
    fclose(out);
    fclose(err);
    printed.out.assign(outText, outSize);
    printed.err.assign(errText, errSize);
    free(outText);
    free(errText);
    return printed;
}

// ---- What the views print, from the file's bytes --------------------------------------------
// These build the expected output and are left out of the coverage feedback: their loops over the
// whole image would only slow the fuzzer down.

struct Image {
    const std::vector<uint8_t>& bytes;
    bool raw;
    uint32_t LogicalSize() const { return uint32_t(bytes.size()) & ~1u; }
    uint32_t Present(uint32_t a) const { return a < LogicalSize() ? LogicalSize() - a : 0; }
    uint8_t Byte(uint32_t L) const { return bytes[L ^ 1u]; }
    char Shown(uint32_t L) const { return Printed(Byte(L), raw); }
};

[[clang::no_sanitize("coverage")]] void PutLine(std::string line, std::string* out) {
    const size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    *out += line;
    *out += '\n';
}

std::string Hex8(uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Bytes that do not exist are blank, with no separator after the last one that does.
[[clang::no_sanitize("coverage")]] std::string MemoryLine(const Image& image, uint32_t a) {
    const uint32_t present = image.Present(a);
    if (present == 0) return "";
    const uint32_t n = present < 16 ? present : 16;
    std::string line(73, ' ');
    line.replace(0, 8, Hex8(a));
    static const char kDigits[] = "0123456789ABCDEF";
    for (uint32_t k = 0; k < n; ++k) {
        line[9 + 3 * k] = kDigits[image.Byte(a + k) >> 4];
        line[10 + 3 * k] = kDigits[image.Byte(a + k) & 15];
        if (k + 1 < n) line[11 + 3 * k] = k % 4 == 3 ? '-' : ' ';
        line[57 + k] = image.Shown(a + k);
    }
    return line;
}

[[clang::no_sanitize("coverage")]] std::string TextLine(const Image& image, uint32_t a) {
    const uint32_t present = image.Present(a);
    if (present == 0) return "";
    std::string line = Hex8(a) + ' ';
    for (uint32_t k = 0; k < 64; ++k)
        line += k < present ? image.Shown(a + k) : ' ';
    return line;
}

// A row with only half a word shows that half-word; the decoder is checked on its own elsewhere.
[[clang::no_sanitize("coverage")]] std::string ProgramLine(const Image& image, uint32_t a) {
    const uint32_t present = image.Present(a);
    if (present >= 4) {
        const uint32_t f = uint32_t(image.Byte(a)) << 24 | uint32_t(image.Byte(a + 1)) << 16 |
                           uint32_t(image.Byte(a + 2)) << 8 | uint32_t(image.Byte(a + 3));
        char row[kRowWidth + 1];
        DecodeRow(a, f, row);
        return row;
    }
    if (present >= 2) {
        char text[32];
        snprintf(text, sizeof text, "%08X  %02X%02X", a, image.Byte(a), image.Byte(a + 1));
        return text;
    }
    return "";
}

uint32_t StrideOf(uint32_t viewMode) {
    return viewMode == kViewMemory ? kStrideMemory : viewMode == kViewText ? kStrideText : kStrideProgram;
}

std::string ViewLine(uint32_t viewMode, const Image& image, uint32_t a) {
    switch (viewMode) {
    case kViewMemory: return MemoryLine(image, a);
    case kViewText: return TextLine(image, a);
    default: return ProgramLine(image, a);
    }
}

const char* HeaderOf(uint32_t viewMode) {
    return viewMode == kViewMemory ? kMemoryHeader : viewMode == kViewText ? kTextHeader : kProgramHeader;
}

// --offset is read like the offset dialog's field: its first 8 characters.
uint32_t OffsetOf(const DumpOptions& options) {
    char field[9] = {};
    strncpy(field, options.offsetText, sizeof field - 1);
    return ConvertOffset(field);
}

// The page starts at the offset bounded to the last full page, not below 0, made even.
uint32_t PageStart(const DumpOptions& options, uint32_t imageSize) {
    const int64_t pageBytes = int64_t(kPageRows) * StrideOf(options.viewMode);
    int64_t top = int32_t(OffsetOf(options));
    const int64_t limit = int32_t(uint32_t(imageSize - uint32_t(pageBytes)));
    if (top > limit) top = limit;
    if (top < 0) top = 0;
    return uint32_t(top) & ~1u;
}

[[clang::no_sanitize("coverage")]] std::string ExpectedPage(const DumpOptions& options, const Image& image) {
    std::string out;
    PutLine(HeaderOf(options.viewMode), &out);
    const uint32_t stride = StrideOf(options.viewMode);
    uint32_t a = PageStart(options, uint32_t(image.bytes.size()));
    for (int row = 0; row < kPageRows; ++row, a += stride)
        PutLine(ViewLine(options.viewMode, image, a), &out);
    return out;
}

[[clang::no_sanitize("coverage")]] std::string ExpectedAll(const DumpOptions& options, const Image& image) {
    std::string out;
    PutLine(HeaderOf(options.viewMode), &out);
    const uint32_t stride = StrideOf(options.viewMode);
    for (uint32_t a = OffsetOf(options) & ~1u; a < image.LogicalSize(); a += stride)
        PutLine(ViewLine(options.viewMode, image, a), &out);
    return out;
}

// The header's fields by logical offset; a byte that the image does not hold is left out.
[[clang::no_sanitize("coverage")]] std::string ExpectedInfo(const DumpOptions& options, const Image& image) {
    const auto field = [&image](uint32_t first, uint32_t count) {
        std::string text;
        for (uint32_t L = first; L < first + count; ++L)
            if (image.Present(L) > 0) text += image.Shown(L);
        return text;
    };
    const char* slash = strrchr(options.file, '/');
    std::string name;
    for (const char* p = slash != nullptr ? slash + 1 : options.file; *p != '\0'; ++p)
        name += Printed(uint8_t(*p), false); // a name is filtered, raw or not
    return "File Name: " + name + "\n\nCartridge Name: " + field(0x20, 20) +
           "\n\nCountry Code: " + field(0x3E, 1) + "\n\nCartridge ID: " + field(0x3C, 2) +
           "\n\nManufacturer Code: " + field(0x3B, 1) + "\n";
}

bool IsErrorLine(const std::string& err) {
    return err.size() > sizeof kErrorPrefix && err.compare(0, sizeof kErrorPrefix - 1, kErrorPrefix) == 0 &&
           err.find('\n') == err.size() - 1;
}

// Search Next from the page at --offset: the first match from two bytes past the page's start.
Streams ExpectedFind(const DumpOptions& options, const Image& image) {
    const size_t n = strlen(options.findText);
    uint8_t pattern[kPatternCapacity];
    size_t m = n;
    if (options.ascii)
        memcpy(pattern, options.findText, n);
    else
        m = reference::HexParse(options.findText, n, pattern);
    const uint32_t start = PageStart(options, uint32_t(image.bytes.size())) + 2;
    uint32_t match = 0;
    Streams expected;
    if (n > 0 &&
        reference::Scan(image.bytes.data(), uint32_t(image.bytes.size()), start, pattern, m, &match)) {
        expected.out = Hex8(match) + "\n";
    } else {
        expected.exitCode = 1;
    }
    return expected;
}

bool Loadable(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

void CheckOutput(const Run& run, const std::vector<std::string>& arguments, const Streams& printed) {
    std::vector<const char*> argv;
    for (const std::string& arg : arguments)
        argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    DumpOptions options;
    char error[kDumpErrorCapacity];
    if (!ParseDumpOptions(int(arguments.size()), argv.data(), &options, error, sizeof error)) {
        Check(printed.exitCode == 2 && printed.out.empty());
        std::string message = error;
        for (char& c : message)
            c = Printed(uint8_t(c), false);
        Check(printed.err == std::string(kErrorPrefix) + message + "\n");
        return;
    }
    switch (options.mode) {
    case DumpMode::Help:
        Check(printed.exitCode == 0 && printed.out == DumpHelpText() && printed.err.empty());
        return;
    case DumpMode::Version:
        Check(printed.exitCode == 0 && printed.out == kDumpVersion && printed.err.empty());
        return;
    case DumpMode::FindAll:
    case DumpMode::Header:
    case DumpMode::Refs:
    case DumpMode::Convert:
    case DumpMode::Scan:
    case DumpMode::Extract:
    case DumpMode::FixChecksum:
        // Not modelled here; the command line's tests check them against files they build.
        Check(printed.exitCode >= 0 && printed.exitCode <= 2);
        return;
    case DumpMode::Page:
    case DumpMode::Info:
    case DumpMode::Find: break;
    }
    // Nor are the other byte orders, a load address or several files: the pages modelled here are
    // those of one Doctor V64 image at its own offsets.
    // Nor is the Graphics view's picture, which the command line's tests read back.
    if (options.byteOrder != ByteOrder::V64 || options.detectByteOrder || options.base != 0 ||
        options.baseFromEntry || options.fileCount > 1 || options.viewMode == kViewGraphics) {
        Check(printed.exitCode >= 0 && printed.exitCode <= 2);
        return;
    }
    if (!Loadable(options.file)) {
        Check(printed.exitCode == 2 && printed.out.empty() && IsErrorLine(printed.err));
        return;
    }
    Check(printed.err.empty());
    // The model decodes rows at image offsets, whatever load address the program's run left set.
    ResetAppState();
    const Image image{run.bytes, options.raw};
    switch (options.mode) {
    case DumpMode::Page:
        Check(printed.exitCode == 0);
        Check(printed.out == (options.all ? ExpectedAll(options, image) : ExpectedPage(options, image)));
        break;
    case DumpMode::Info: Check(printed.exitCode == 0 && printed.out == ExpectedInfo(options, image)); break;
    case DumpMode::Find: {
        const Streams expected = ExpectedFind(options, image);
        Check(printed.exitCode == expected.exitCode && printed.out == expected.out);
        break;
    }
    case DumpMode::FindAll:
    case DumpMode::Header:
    case DumpMode::Refs:
    case DumpMode::Convert:
    case DumpMode::Scan:
    case DumpMode::Extract:
    case DumpMode::FixChecksum:
    case DumpMode::Help:
    case DumpMode::Version: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/q64-fuzz-dump-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run = ReadRun(data, size);
    // A converted copy or a picture goes where --output or --png names, outside the folder the
    // fuzzer owns.
    for (const std::string& arg : run.arguments)
        if (arg.rfind("--convert", 0) == 0 || arg.rfind("--output", 0) == 0 || arg.rfind("--png", 0) == 0)
            return 0;
    if (!WriteImage(run)) {
        unlink(run.imagePath.c_str());
        return 0;
    }
    struct stat before;
    Check(stat(run.imagePath.c_str(), &before) == 0);
    const int freeDescriptor = LowestFreeDescriptor();

    const Streams printed = RunProgram(run.arguments);
    CheckOutput(run, run.arguments, printed);

    // Never a write: the same bytes and the same modification time; and nothing left open.
    struct stat after;
    Check(stat(run.imagePath.c_str(), &after) == 0);
    Check(after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
    Check(ReadBack(run.imagePath) == run.bytes);
    Check(LowestFreeDescriptor() == freeDescriptor);
    unlink(run.imagePath.c_str());
    return 0;
}
