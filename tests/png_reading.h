// A PNG file read back with libpng, as the tests compare what was written with the view's texels.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    bool read = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The file as libpng reads it, into 8-bit RGBA whatever it holds; read is false when it cannot.
inline Picture ReadPng(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0) {
        picture.read = true;
        picture.width = image.width;
        picture.height = image.height;
        picture.rgba = std::move(rgba);
    }
    png_image_free(&image);
    return picture;
}
