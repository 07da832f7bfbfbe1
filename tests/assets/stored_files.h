// The stored items two ways: as committed files and as the program holds them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A committed file under assets/.
Bytes ReadStoredFile(const std::string& name);

// The stored items as the program holds them: name, built-in bytes, length.
struct BuiltIn {
    const char* FileName;
    const void* Data;
    size_t Length;
};
// In storage order.
std::vector<BuiltIn> BuiltInItems();
