// The real window over an image file that another descriptor cuts short or extends while it is
// mapped and shown: the window lives on, shows what the file still holds, and never the new bytes.
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "platform/qt/testing/qt_test_hooks.h"
#include "tests/qt/window_harness.h"

namespace {

constexpr uint32_t kFileSize = 64 * 1024;

struct View {
    const char* name;
    Qt::Key key; // with Ctrl: the view's accelerator
    uint32_t mode;
    uint32_t pageBytes;
};
constexpr View kMemory = {"memory", Qt::Key_M, kViewMemory, kPageRows* kStrideMemory};
constexpr View kProgram = {"program", Qt::Key_P, kViewProgram, kPageRows* kStrideProgram};
constexpr View kText = {"text", Qt::Key_T, kViewText, kPageRows* kStrideText};

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    PressKey(AppState.mainWindow, key, modifiers);
}

void ChooseView(const View& view) {
    Key(view.key, Qt::ControlModifier);
}

// The header line and the 24 rows, as the window's cells hold them.
std::vector<std::string> PageLines() {
    std::vector<std::string> lines;
    for (int line = 1; line <= 1 + kPageRows; ++line)
        lines.push_back(WindowLine(line));
    return lines;
}

// Known words: every 16 logical bytes name their own offset, so a row shows where it came from.
std::vector<uint8_t> KnownWords(uint32_t size) {
    std::vector<uint8_t> logical(size);
    for (uint32_t a = 0; a < size; a += 16) {
        char chunk[17];
        snprintf(chunk, sizeof chunk, "at %.8X word", a);
        for (uint32_t i = 0; i < 16 && a + i < size; ++i)
            logical[a + i] = static_cast<uint8_t>(chunk[i]);
    }
    return logical;
}

// A Memory row of printable bytes, built from the bytes themselves.
std::string MemoryRow(const std::vector<uint8_t>& logical, uint32_t a) {
    char text[80];
    int at = snprintf(text, sizeof text, "%.8X ", a);
    for (uint32_t i = 0; i < 16; ++i)
        at += snprintf(text + at, sizeof text - at, "%.2X%c", logical[a + i],
                       i == 15      ? ' '
                       : i % 4 == 3 ? '-'
                                    : ' ');
    std::string row(text);
    for (uint32_t i = 0; i < 16; ++i)
        row += static_cast<char>(logical[a + i]);
    return row;
}

std::vector<char> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

void WriteBytes(const QString& path, const std::vector<char>& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// How a child process ends that reads the mapped byte at `offset` of the image unguarded.
int ChildReadingEndsBy(uint32_t offset) {
    const volatile uint8_t* bytes = AppState.imageBase;
    const pid_t child = fork();
    if (child == 0) {
        // The default action, whatever handler the process had: a fault ends the child by SIGBUS.
        signal(SIGBUS, SIG_DFL);
        const uint8_t byte = bytes[offset];
        _exit(byte == 0xFF ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Another program's descriptor on the shown file.
void Truncate(const QString& path, off_t size) {
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

void Append(const QString& path, const std::vector<char>& bytes) {
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

struct Shown {
    std::vector<std::string> lines;
    int32_t top = -1;
    uint32_t size = 0;
};

Shown Now() {
    return {PageLines(), AppState.topOffset, AppState.imageSize};
}

class ShrinkingFileTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The last page of `view` in the window over the file at `path`.
    Shown LastPage(const QString& path, const View& view) {
        Shown shown;
        EXPECT_EQ(RunProgram({LoadFileStep(path), [&] { ChooseView(view); }, [] { Key(Qt::Key_End); },
                              [&] { shown = Now(); }}),
                  0);
        return shown;
    }

    QTemporaryDir folder;
    const uint32_t filePage = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
};

struct CutCase {
    View view;
    uint32_t newSize;
};

TEST_F(ShrinkingFileTest, AFileCutShortUnderTheLastPageShowsTheLastPageOfWhatItStillHolds) {
    const std::vector<uint8_t> logical = KnownWords(kFileSize);
    // clang-format off
    const CutCase cases[] = {
        {kMemory,  5000}, // the rest of the page at 4096 reads as zeros, the pages after it are gone
        {kProgram, 5000},
        {kText,    1001}, // shorter than one page of the view, and odd
        {kMemory,  100},
    };
    // clang-format on
    for (const CutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.name << " view, cut to " << c.newSize);
        const QString path = folder.filePath(QStringLiteral("shown.v64"));
        WriteImageFile(path, logical);
        // The same bytes in a file that was only ever this long: what the shorter image shows.
        std::vector<char> kept = FileBytes(path);
        ASSERT_EQ(kept.size(), kFileSize);
        kept.resize(c.newSize);
        const QString shortPath = folder.filePath(QStringLiteral("short.v64"));
        WriteBytes(shortPath, kept);
        const Shown expected = LastPage(shortPath, c.view);
        ASSERT_EQ(expected.size, c.newSize);
        ASSERT_EQ(expected.lines.size(), size_t(1 + kPageRows));

        Shown before, afterKey, afterCommand;
        int readEnd = -1;
        const int code =
            RunProgram({LoadFileStep(path), [&] { ChooseView(c.view); }, [] { Key(Qt::Key_End); },
                        [&] {
                            before = Now();
                            Truncate(path, c.newSize);
                            readEnd = ChildReadingEndsBy(uint32_t(before.top));
                            // Without erasing: no cell of the old page may stay.
                            Key(Qt::Key_PageUp);
                        },
                        [&] {
                            afterKey = Now();
                            ChooseView(c.view);
                        },
                        [&] { afterCommand = Now(); }});
        EXPECT_EQ(code, 0);
        EXPECT_EQ(FirstFailedCall(), nullptr);

        ASSERT_EQ(before.top, int32_t(kFileSize - c.view.pageBytes));
        // Every row shown at the cut lay in a file page that the cut takes away whole, so an
        // unguarded read of it would fault.
        ASSERT_LE((c.newSize + filePage - 1) / filePage * filePage, uint32_t(before.top));
        EXPECT_EQ(readEnd, SIGBUS) << "an unguarded read of the first shown row";
        EXPECT_NE(before.lines, expected.lines);

        for (const Shown* after : {&afterKey, &afterCommand}) {
            SCOPED_TRACE(after == &afterKey ? "after Page Up" : "after the view command");
            EXPECT_EQ(after->size, c.newSize);
            EXPECT_EQ(after->top, expected.top);
            EXPECT_EQ(after->lines, expected.lines);
            if (c.view.mode == kViewMemory) {
                EXPECT_EQ(after->lines[1], MemoryRow(logical, uint32_t(expected.top)));
                for (int row = 0; row < kPageRows; ++row) {
                    if (uint32_t(expected.top) + row * kStrideMemory >= c.newSize) {
                        EXPECT_EQ(after->lines[1 + row], "") << "row " << row << " lies past the end";
                    }
                }
            }
        }
    }
}

TEST_F(ShrinkingFileTest, AFileExtendedWhileShownShowsNoNewBytes) {
    // 5000 bytes: the new bytes land in the last mapped page too, where a read would see them.
    constexpr uint32_t kShownSize = 5000;
    const QString path = folder.filePath(QStringLiteral("growing.v64"));
    WriteImageFile(path, KnownWords(kShownSize));
    const View views[] = {kMemory, kProgram, kText};
    Shown before[3], afterEnd[3], afterKey[3];
    uint8_t mappedAfterEnd = 0;
    std::vector<Step> steps{LoadFileStep(path)};
    for (int v = 0; v < 3; ++v) {
        steps.push_back([&, v] { ChooseView(views[v]); });
        steps.push_back([] { Key(Qt::Key_End); });
        steps.push_back([&, v] { before[v] = Now(); });
    }
    steps.push_back([&] {
        Append(path, std::vector<char>(2 * filePage, 'Z'));
        mappedAfterEnd = AppState.imageBase[kShownSize];
    });
    for (int v = 0; v < 3; ++v) {
        steps.push_back([&, v] { ChooseView(views[v]); });
        steps.push_back([] { Key(Qt::Key_End); });
        steps.push_back([&, v] {
            afterEnd[v] = Now();
            // Past the last page: the clamp brings it back there, not to where the new bytes are.
            Key(Qt::Key_PageDown);
        });
        steps.push_back([&, v] { afterKey[v] = Now(); });
    }
    EXPECT_EQ(RunProgram(steps), 0);
    EXPECT_EQ(mappedAfterEnd, 'Z') << "the mapping holds the new bytes, only the size keeps them out";

    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(views[v].name);
        EXPECT_EQ(before[v].size, kShownSize);
        EXPECT_EQ(before[v].top, int32_t(kShownSize - views[v].pageBytes));
        for (const Shown* after : {&afterEnd[v], &afterKey[v]}) {
            SCOPED_TRACE(after == &afterEnd[v] ? "after End" : "after Page Down");
            EXPECT_EQ(after->size, kShownSize);
            EXPECT_EQ(after->top, before[v].top);
            EXPECT_EQ(after->lines, before[v].lines);
        }
    }
}

} // namespace
