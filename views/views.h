// The three page painters. Each draws the red header line and the 24 rows of the page from
// topOffset into dc, in which the fixed font is already selected.
#pragma once

#include <cstdint>

#include "platform/handles.h"

constexpr uint32_t kHeaderColor = 0x000000FF; // red, in a 0x00BBGGRR colour word

void PaintMemoryView(DeviceContext* dc);
void PaintProgramView(DeviceContext* dc);
void PaintTextView(DeviceContext* dc);

// The header texts and single-row painters the page painters are made of; a whole-image dump
// draws its rows with them. Row n is text line n + 2 of the page; a is the row's offset.
extern const char kMemoryHeader[];
extern const char kProgramHeader[];
extern const char kTextHeader[];
void PaintHeader(DeviceContext* dc, const char* header);
void PaintMemoryRow(DeviceContext* dc, int32_t line, uint32_t a);
void PaintProgramRow(DeviceContext* dc, int32_t line, uint32_t a);
void PaintTextRow(DeviceContext* dc, int32_t line, uint32_t a);
