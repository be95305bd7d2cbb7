#pragma once

class GalleryWriter;

/// Renders every skinned control in each of its states; the skin folder must be set.
void renderGallery(GalleryWriter& out);
