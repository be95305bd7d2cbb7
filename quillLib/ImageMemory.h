#pragma once

#include <QImage>
#include <QSize>

namespace quillLib {

/// A new, uninitialised image for pixels about to be written whole (a decoded or composed
/// picture). A large one has its memory mapped with all its pages at once: touched one page at a
/// time, a window-sized picture costs hundreds of page faults, which on a virtual machine are
/// far dearer than the one call that maps them together. Null when the memory is not there.
QImage newImage(const QSize& size, QImage::Format format);

/// The picture with premultiplied alpha, for drawing it again and again: Qt draws a picture that
/// is not premultiplied by converting it at every paint. An opaque or already premultiplied
/// picture is returned as it is. Worked out on the calling thread alone, where
/// QImage::convertToFormat() hands a large picture to Qt's global thread pool, starting its threads.
QImage premultiplied(const QImage& picture);

/// How large an image's pixels must be (bytes) for newImage() to map its pages at once.
inline constexpr qsizetype kMappedImageBytes = 256 * 1024;

} // namespace quillLib
