#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qx {

/// Names a shared object exports (defined global or weak symbols of its dynamic symbol table
/// with default or protected visibility), appended to `names` in table order. True only when
/// the table was read to its end and held at least one exported name; on false `names` keeps
/// what was read before the walk stopped.
bool readExportNames(const std::filesystem::path& file, std::vector<std::string>& names);

/// The same walk over an ELF image in memory. The image is read, never written, but stays
/// mutable because libelf takes it so.
bool exportNamesFromImage(char* image, std::size_t size, std::vector<std::string>& names);

} // namespace qx
