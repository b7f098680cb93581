// quorlan64-dump: prints an image's pages, header, File Info text or search results on standard
// output, or writes a copy of it in another byte order.
#include "cli/dump.h"

int main(int argc, char** argv) {
    return DumpMain(argc, argv);
}
