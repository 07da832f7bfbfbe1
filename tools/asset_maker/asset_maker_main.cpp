// Makes the intro's stored pictures, title bitmap and samples into a folder.
#include <cstdio>
#include <string>

#include "tools/asset_maker/stored_items.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: asset_maker <folder>\n");
        return 2;
    }
    for (const StoredItem& item : MakeStoredItems()) {
        std::string path = std::string(argv[1]) + "/" + item.FileName;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(item.Bytes.data(), 1, item.Bytes.size(), f) != item.Bytes.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "asset_maker: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-14s %s\n", item.FileName.c_str(), item.Note.c_str());
    }
    return 0;
}
