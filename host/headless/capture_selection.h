// Which frames a headless run captures, read from text such as "all" or "0,10,100-200".
#pragma once
#include <string>
#include "host/host_types.h"

// "all", or "0,10,100-200". false and a reason when the text is not a selection.
bool ParseCaptureSelection(const std::string& text, CaptureSelection* selection, std::string* error);
