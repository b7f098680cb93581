// Reads of the mapped image that survive another program cutting the file short meanwhile.
//
// The image stays mapped while it is shown and other programs may write the file. When one of them
// truncates it, the pages past the new end are no longer backed, and the next read of one raises
// SIGBUS, which would end the process. Checking the size before each read cannot close that gap (the
// file can shrink between the check and the read), and remapping cannot either, so the read that
// faults is recovered instead: a SIGBUS handler abandons the operation at that read, the image is
// made as short as the file now is, and the operation runs again from its start. Every view, the
// search and File Info bound their reads by LogicalSize(image), so a vanished byte then shows exactly
// as a byte past the end of a short image does. A file that grew shows no new byte: an image's size
// is only ever lowered, never raised, until the file is loaded again.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "image/image.h"

// Runs operation(context) with the reads of *image guarded; gives true when it ran to its end. The
// operation reads the image through the same record, whose size the guard lowers.
//
// Before it runs, the file's size is read again and image->size lowered to it: a file cut short in the
// middle of a page leaves the rest of that page readable as zero bytes, which no fault reveals.
// When a read hits a page the file no longer backs, the operation is cut off at that read, the size
// is lowered to what the file still holds (0 when its size cannot be read), and the operation runs
// again from its start. So an operation must be one that may be cut at any read of the image and
// begun again, nothing it did before mattering: a clamp and a page painted whole, a search, a text
// formatted into a buffer. Each fault lowers the size, and after a few the image counts as empty;
// false means the operation faulted even then (it read outside the image) and was abandoned.
//
// A SIGBUS that is not a read of the current image inside a guarded operation is a real fault: the
// action that was there before (the default ends the process) takes it. Operations may nest. Each
// thread unblocks SIGBUS and SIGSEGV before its first guarded run, since a fault while its signal
// is blocked ends the process whatever the handler, and a parent may start the process so.
bool RunImageOperation(Image* image, void (*operation)(void*), void* context);

// A pass through the image in steps whose output leaves as it goes (a whole-image dump, a row a
// step), so that one step's fault cannot take back what earlier steps printed.
struct ImagePass {
    uint32_t checkedPage = UINT32_MAX; // the file page up to which the size was last read again
};

// One step of a pass that reads the logical bytes offset .. offset + count - 1: guarded as
// RunImageOperation is, but the size is read again only when the step reaches another page of the
// file than the step before it, so that a pass costs one size check per page instead of one per row.
// A step whose rows the file has lost shows them as past the end: check offset against
// LogicalSize(*image) after it.
bool RunImageStep(Image* image, ImagePass* pass, uint32_t offset, uint32_t count, void (*operation)(void*),
                  void* context);

// How many steps of `stride` bytes from offset on end on the same page of the file as the first one
// does, at most `most` and at least 1: a block of them read in one step reads the size again just
// where one step per row would, since a step reads it again only when its last byte is on another
// page.
uint32_t StepsOnOnePage(uint32_t offset, uint32_t stride, uint32_t most);

// The operation run once with the image's reads guarded, for a thread that reads the image beside
// others: when a read hits a page the file no longer backs, the operation is cut off there and false
// is given, and nothing is changed, so that each thread only reads its own copy of the image. The
// caller then reads the rest again on one thread, as RunImageOperation and RunImageStep do.
bool RunImageReadOnce(const Image& image, void (*operation)(void*), void* context);

// The size the file now holds of the image: image.size, or less when the file was cut short since
// it was last read (0 when its size cannot be read). Changes nothing.
uint32_t ImageSizeHeldNow(const Image& image);

// The same for any callable, e.g. RunImageOperation(&image, [&] { found = FindPattern(image, ...); }).
template <typename Operation> bool RunImageOperation(Image* image, Operation&& operation) {
    using Callable = std::remove_reference_t<Operation>;
    return RunImageOperation(
        image, [](void* context) { (*static_cast<Callable*>(context))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(operation))));
}

template <typename Operation> bool RunImageReadOnce(const Image& image, Operation&& operation) {
    using Callable = std::remove_reference_t<Operation>;
    return RunImageReadOnce(
        image, [](void* context) { (*static_cast<Callable*>(context))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(operation))));
}

template <typename Operation>
bool RunImageStep(Image* image, ImagePass* pass, uint32_t offset, uint32_t count, Operation&& operation) {
    using Callable = std::remove_reference_t<Operation>;
    return RunImageStep(
        image, pass, offset, count, [](void* context) { (*static_cast<Callable*>(context))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(operation))));
}
