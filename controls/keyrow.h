#pragma once

#include <QString>

// One line of a keys list: the keys or mouse action and what it does. A line
// without an action is a heading over the lines that follow it.
struct KeyRow
{
    QString keys;
    QString action;
};
