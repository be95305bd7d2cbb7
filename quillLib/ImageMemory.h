#pragma once

#include <QImage>
#include <QSize>

namespace quillLib {

/// A new, uninitialised image for pixels about to be written whole (a decoded or composed
/// picture). A large one has its memory mapped with all its pages at once: touched one page at a
/// time, a window-sized picture costs hundreds of page faults, which on a virtual machine are
/// far dearer than the one call that maps them together. Null when the memory is not there.
QImage newImage(const QSize& size, QImage::Format format);

/// A read-only image over the pixels of an open file that holds exactly the image's lines, without
/// padding, and nothing else; null when its length is another. The pages come straight from the
/// file's cache and stay mapped as long as the image (or a copy of it) lives, whatever becomes of
/// the descriptor or the file's name; drawing on the image copies it first. The file must not be
/// cut short in place while mapped: files handed here are only ever replaced by renaming another
/// over them.
QImage mappedFileImage(int fd, const QSize& size, QImage::Format format);

/// The picture with premultiplied alpha, for drawing it again and again: Qt draws a picture that
/// is not premultiplied by converting it at every paint. An opaque or already premultiplied
/// picture is returned as it is. Worked out on the calling thread alone, where
/// QImage::convertToFormat() hands a large picture to Qt's global thread pool, starting its threads.
QImage premultiplied(const QImage& picture);

/// Reads one byte of each page of the image's pixels.
void touchPages(const QImage& image);

/// How large an image's pixels must be (bytes) for newImage() to map its pages at once.
inline constexpr qsizetype kMappedImageBytes = 256 * 1024;

} // namespace quillLib
