// The intro's stored items as the asset maker writes them, in storage order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One stored item of the intro as the asset maker writes it under assets/.
struct StoredItem {
    std::string FileName;
    std::vector<uint8_t> Bytes;
    std::string Note;  // how it was made, for the maker's report
};

// All eight items, in the order they lie in storage: backdrop, figure, title, rocker2,
// rocker1, loop, hit, interlude.
std::vector<StoredItem> MakeStoredItems();
