#pragma once

#include <QImage>
#include <QSize>

namespace quillLib {

/// A new, uninitialised image for pixels about to be written whole (a decoded or composed
/// picture). A large one has its memory mapped with all its pages at once: touched one page at a
/// time, a window-sized picture costs hundreds of page faults, which on a virtual machine are
/// far dearer than the one call that maps them together. Null when the memory is not there.
QImage newImage(const QSize& size, QImage::Format format);

/// How large an image's pixels must be (bytes) for newImage() to map its pages at once.
inline constexpr qsizetype kMappedImageBytes = 256 * 1024;

} // namespace quillLib
