// Test images held in memory that end right before an inaccessible page, so a read past the end
// of the image crashes the test instead of passing unseen.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "tests/byte_orders.h"

// The file bytes of a Doctor V64 image whose logical bytes (the console's order) are given.
inline std::vector<uint8_t> ToFileOrder(const std::vector<uint8_t>& logical) {
    return StoredInOrder(logical, ByteOrder::V64);
}

inline std::vector<uint8_t> BytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class GuardedImage {
  public:
    explicit GuardedImage(const std::vector<uint8_t>& fileBytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        dataPages_ = (fileBytes.size() + page - 1) / page;
        if (dataPages_ == 0) dataPages_ = 1;
        length_ = (dataPages_ + 1) * page;
        void* region = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED) return;
        region_ = static_cast<uint8_t*>(region);
        mprotect(region_ + dataPages_ * page, page, PROT_NONE);
        bytes_ = region_ + dataPages_ * page - fileBytes.size();
        if (!fileBytes.empty()) memcpy(bytes_, fileBytes.data(), fileBytes.size());
        size_ = static_cast<uint32_t>(fileBytes.size());
    }
    ~GuardedImage() {
        if (region_ != nullptr) munmap(region_, length_);
    }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    bool ok() const { return region_ != nullptr; }

    // Puts the image into AppState as a load would, without a file behind it.
    void Install() const {
        AppState.imageBase = bytes_;
        AppState.imageSize = size_;
    }

  private:
    uint8_t* region_ = nullptr;
    uint8_t* bytes_ = nullptr;
    size_t length_ = 0;
    size_t dataPages_ = 0;
    uint32_t size_ = 0;
};
