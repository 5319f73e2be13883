#pragma once

#include <QString>

// What a title of this demo edition shows when its material is not included:
// the lecture store's placeholder, read from its file, so that a publisher
// changes the wording in one place.
QString demoPlaceholder();
