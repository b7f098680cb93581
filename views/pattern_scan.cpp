// The pattern table read row by row, as the reference of the decoder's lookup.
#include "views/pattern_scan.h"

int ScanPatternRows(uint32_t f, const PatternRow* matches[kPatternGroupCount]) {
    const uint32_t z = (f >> 26) & 3;
    int count = 0;
    // The rows are stored group by group in group order (the table's build checks it), so one pass
    // over them tries the groups in turn.
    for (const PatternRow& row : kPatternRows)
        if ((f & GroupMask(row.group)) == row.value && ConditionHolds(row.condition, z))
            matches[count++] = &row;
    return count;
}
