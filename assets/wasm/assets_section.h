// Where the stored files go in a WebAssembly object: a data section of their own.
#pragma once
#define ASSETS_SECTION_OPEN ".section .data.stored_assets,\"\",@"
#define ASSETS_SECTION_CLOSE ""
