// The mouse pointer's shape bank: "mouse.fsh" with the three pointers "ptr0" (no button),
// "ptr1" (left or middle button) and "ptr2" (right button), 8-bit arrows with a colour table,
// their hot spot (the tip) in the centre fields.
#pragma once

#include "mkdata/shapewriter.h"

#include <string>
#include <vector>

std::vector<ShapeEntry> pointershapes();
// Writes mouse.fsh into the data folder of the data set at root.
bool writepointer(const std::string &root, std::string &error);
