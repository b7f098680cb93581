// The pattern table's checks at build time: a row lost, doubled or out of place fails the build.
#include "views/pattern_table.h"

namespace {

// std::array fills missing initialisers with zeros, so a lost row shows as one without text.
consteval bool EveryRowFilled() {
    for (const PatternRow& row : kPatternRows)
        if (row.text == nullptr || row.group < kRegisterForms || row.group > kWholeWords) return false;
    return true;
}

consteval bool GroupsRunInOrder() {
    for (int g = 0; g < kPatternGroupCount; ++g)
        if (kPatternGroups[g].id != g + 1) return false;
    if (kPatternRows.front().group != kRegisterForms || kPatternRows.back().group != kWholeWords)
        return false;
    for (int i = 1; i < kPatternRowCount; ++i)
        if (kPatternRows[i].group != kPatternRows[i - 1].group &&
            kPatternRows[i].group != kPatternRows[i - 1].group + 1)
            return false;
    return true;
}

consteval bool ValuesInsideMasks() {
    for (const PatternRow& row : kPatternRows)
        if ((row.value & ~GroupMask(row.group)) != 0) return false;
    return true;
}

// At most one row of a group can then match a word.
consteval bool ValuesDistinctInGroup() {
    for (int i = 0; i < kPatternRowCount; ++i)
        for (int j = i + 1; j < kPatternRowCount; ++j)
            if (kPatternRows[i].group == kPatternRows[j].group &&
                kPatternRows[i].value == kPatternRows[j].value)
                return false;
    return true;
}

consteval bool RowCountsPerGroup() {
    constexpr int kExpected[kPatternGroupCount] = {20, 39, 4, 18, 8, 4, 1, 8, 4, 9, 1, 3, 4, 1, 2, 6};
    int counts[kPatternGroupCount] = {};
    for (const PatternRow& row : kPatternRows)
        ++counts[row.group - 1];
    for (int g = 0; g < kPatternGroupCount; ++g)
        if (counts[g] != kExpected[g]) return false;
    return true;
}

static_assert(kPatternRows.size() == 132, "the table has 132 rows");
static_assert(EveryRowFilled(), "a pattern row is missing");
static_assert(GroupsRunInOrder(), "the groups run from 1 to 16, each in one block");
static_assert(ValuesInsideMasks(), "a value has a bit outside its group's mask");
static_assert(ValuesDistinctInGroup(), "two rows of one group share a value");
static_assert(RowCountsPerGroup(), "a group has the wrong number of rows");

} // namespace
