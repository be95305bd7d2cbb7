/*
 * Paints the frames of two looping skin animations, a light strip with a travelling pulse and a
 * row of rainbow dots, and encodes each sequence as a GIF. Each painter function draws on canvases
 * filled with the header colour at a given scale; images builds four GIFs, each animation at scale
 * 1 and at scale 2.
 */
#include "AnimationPainter.h"

#include "GifEncoder.h"
#include "SkinPainter.h"
#include "SkinPalette.h"

#include <cmath>
#include <numbers>

namespace skin {

namespace {

QImage frameCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(palette::header);
    return image;
}

// Multiplies the colour channels by `factor` and sets the alpha, given on a 0..255 scale.
QColor scaled(const QColor& colour, qreal factor, int alpha = 255) {
    return QColor::fromRgbF(static_cast<float>(colour.redF() * factor),
                            static_cast<float>(colour.greenF() * factor),
                            static_cast<float>(colour.blueF() * factor), static_cast<float>(alpha / 255.0));
}

// Linear blend per channel: t 0 gives `a`, 1 gives `b`, 0.5 halfway.
QColor mix(const QColor& a, const QColor& b, qreal t) {
    auto channel = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()));
}

// Brightness of a pulse at distance `d` segments ahead of (positive) or behind (negative) its
// head: a sharp front and a long fading tail.
qreal pulse(qreal d) {
    // At the head d is 0 and gives 1; seven segments behind it gives e^-1, about 0.37, while one
    // segment ahead already falls to about 0.51.
    return d > 0 ? std::exp(-d * d / 1.5) : std::exp(d / 7.0);
}

// Every frame gets the same delay and Keep disposal; the GIF's size is taken from the first frame,
// so `frames` must not be empty.
QByteArray encode(const std::vector<QImage>& frames, int delay) {
    GifEncoder encoder(frames.front().size());
    for (const QImage& frame : frames)
        encoder.addFrame(frame, delay, GifEncoder::Disposal::Keep);
    return encoder.encode();
}

} // namespace

std::vector<QImage> AnimationPainter::lightStripFrames(int scale) {
    const int segments = 45;
    const qreal pitch = 8;
    const qreal left = 30;
    const QColor from(0x2E, 0xD3, 0xFF);
    const QColor middle = palette::accent;
    const QColor to(0x8B, 0x5C, 0xFF);
    std::vector<QImage> frames;
    for (int f = 0; f < kStripFrames; ++f) {
        QImage image = frameCanvas(400 * scale, 30 * scale);
        {
            SkinPainter p(image);
            p.painter().scale(scale, scale);
            // The head moves segments/kStripFrames segments a frame, crossing the strip once over
            // the whole loop.
            const qreal head = static_cast<qreal>(f) * segments / kStripFrames;
            for (int i = 0; i < segments; ++i) {
                // The pulse wraps around, so the last frame leads straight into the first.
                qreal d = i - head;
                // Brings d to the nearest wrapped distance: with 45 segments, i 2 and head 40, d
                // is -38 and becomes 7.
                d -= std::round(d / segments) * segments;
                // Ranges from 0.2, so an unlit segment stays faintly visible, up to 1.0 at the
                // head.
                const qreal light = 0.2 + 0.8 * pulse(d);
                const qreal t = static_cast<qreal>(i) / (segments - 1);
                const QColor base = t < 0.5 ? mix(from, middle, t * 2) : mix(middle, to, t * 2 - 1);
                const QRectF led(left + i * pitch, 13.5, pitch - 2, 3);
                // The glow's alpha grows with the pulse, from 0 on unlit segments to 96 at the
                // head.
                p.glow(led.center(), 9, 7, scaled(base, 1.0, static_cast<int>(120 * (light - 0.2))));
                p.painter().setPen(Qt::NoPen);
                p.painter().setBrush(scaled(base, light));
                p.painter().drawRoundedRect(led, 1.5, 1.5);
            }
        }
        frames.push_back(image);
    }
    return frames;
}

std::vector<QImage> AnimationPainter::rainbowDotFrames(int scale) {
    const int dots = 20;
    const qreal pitch = 14;
    std::vector<QImage> frames;
    for (int f = 0; f < kDotFrames; ++f) {
        QImage image = frameCanvas(280 * scale, 19 * scale);
        {
            SkinPainter p(image);
            p.painter().scale(scale, scale);
            const qreal phase = static_cast<qreal>(f) / kDotFrames;
            for (int i = 0; i < dots; ++i) {
                // Hue shifts back by `phase` each frame; adding 1 before fmod keeps it between 0
                // and 1.
                const qreal hue = std::fmod(static_cast<qreal>(i) / dots - phase + 1.0, 1.0);
                // A slow breathing wave travels along with the colours.
                const qreal wave = 0.5 + 0.5 * std::cos(2 * std::numbers::pi *
                                                        (static_cast<qreal>(i) / dots * 2 - phase * 2));
                // Keeps every dot at least at 0.45 brightness; the glow's alpha runs from 70 to
                // 150 with the wave.
                const qreal light = 0.45 + 0.55 * wave;
                const QColor colour =
                    QColor::fromHsvF(static_cast<float>(hue), 0.8f, static_cast<float>(light));
                const QPointF centre(pitch / 2 + i * pitch, 9.5);
                p.glow(centre, 7, 7, scaled(colour, 1.0, static_cast<int>(70 + 80 * wave)));
                p.painter().setPen(Qt::NoPen);
                p.painter().setBrush(colour);
                p.painter().drawEllipse(centre, 2.8, 2.8);
            }
        }
        frames.push_back(image);
    }
    return frames;
}

// Each scale-2 image is painted again at double size rather than scaled up from the small one.
std::vector<SkinImage> AnimationPainter::images() {
    return {
        SkinImage::gif("1.gif", "main window animation under the brand (400 x 30)",
                       encode(lightStripFrames(), kStripDelay), QSize(400, 30)),
        SkinImage::gif("2.gif", "main window animation in the title band (280 x 19)",
                       encode(rainbowDotFrames(), kDotDelay), QSize(280, 19)),
        // Drawn again at twice the size for large windows, which show the animations enlarged.
        SkinImage::gif("1@2x.gif", "1.gif at twice the size, for large windows (800 x 60)",
                       encode(lightStripFrames(2), kStripDelay), QSize(800, 60)),
        SkinImage::gif("2@2x.gif", "2.gif at twice the size, for large windows (560 x 38)",
                       encode(rainbowDotFrames(2), kDotDelay), QSize(560, 38)),
    };
}

} // namespace skin
