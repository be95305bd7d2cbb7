// Anchor translation unit of the qxcore library; the library's code lives in the subfolders.
namespace qx {
const char* coreLibraryName() { return "qxcore"; }
} // namespace qx
