/*
 * Lists a shared object's exported symbol names with libelf. readExportNames maps the file
 * privately and hands the image to exportNamesFromImage. That function opens the image with
 * elf_memory and walks the first dynamic symbol table through walkExports and walkSymbolTable. Any
 * libelf failure stops the walk and makes the result false, keeping the names appended so far.
 */
#include "core/device/ExportTable.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

bool isExported(const GElf_Sym& symbol) {
    const unsigned binding = GELF_ST_BIND(symbol.st_info);
    const unsigned visibility = GELF_ST_VISIBILITY(symbol.st_other);
    // Undefined or nameless symbols are skipped, as are local bindings and hidden or internal
    // visibility.
    return symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0 &&
           (binding == STB_GLOBAL || binding == STB_WEAK) &&
           (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
}

bool walkSymbolTable(Elf* elf, Elf_Scn* section, const GElf_Shdr& header, std::vector<std::string>& names) {
    Elf_Data* data = elf_getdata(section, nullptr);
    const std::size_t entrySize = gelf_fsize(elf, ELF_T_SYM, 1, EV_CURRENT);
    if (data == nullptr || entrySize == 0) {
        return false;
    }
    // The entry count comes from the data size: 24-byte ELF64 entries in a 240-byte table give 10
    // symbols. Index 0 is the null entry, which isExported rejects.
    const std::size_t count = data->d_size / entrySize;
    for (std::size_t i = 0; i < count; ++i) {
        GElf_Sym symbol;
        if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr) {
            return false;
        }
        if (!isExported(symbol)) {
            continue;
        }
        // The symbol table's sh_link is the index of its string table; a name offset it cannot
        // resolve fails the whole walk.
        const char* name = elf_strptr(elf, header.sh_link, symbol.st_name);
        if (name == nullptr) {
            return false;
        }
        names.emplace_back(name);
    }
    return true;
}

bool walkExports(Elf* elf, std::vector<std::string>& names) {
    if (elf == nullptr || elf_kind(elf) != ELF_K_ELF) {
        return false;
    }
    for (Elf_Scn* section = elf_nextscn(elf, nullptr); section != nullptr;
         section = elf_nextscn(elf, section)) {
        GElf_Shdr header;
        if (gelf_getshdr(section, &header) == nullptr) {
            return false;
        }
        // Only the first SHT_DYNSYM section is read. A table that yields no exported name counts
        // as a failure even when it was read to its end.
        if (header.sh_type == SHT_DYNSYM) {
            const std::size_t before = names.size();
            return walkSymbolTable(elf, section, header, names) && names.size() > before;
        }
    }
    return false;
}

bool libelfReady() {
    // elf_version must run before any other libelf call; the static runs it on first use only and
    // keeps its answer.
    static const bool ready = elf_version(EV_CURRENT) != EV_NONE;
    return ready;
}

} // namespace

bool exportNamesFromImage(char* image, std::size_t size, std::vector<std::string>& names) {
    if (!libelfReady() || image == nullptr || size == 0) {
        return false;
    }
    Elf* elf = elf_memory(image, size);
    const bool complete = walkExports(elf, names);
    elf_end(elf);
    return complete;
}

bool readExportNames(const std::filesystem::path& file, std::vector<std::string>& names) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool complete = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        // A private mapping: the file is opened read-only and never changes, whatever libelf does.
        void* image = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (image != MAP_FAILED) {
            complete = exportNamesFromImage(static_cast<char*>(image), size, names);
            munmap(image, size);
        }
    }
    close(fd);
    return complete;
}

} // namespace qx
