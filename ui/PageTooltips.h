#pragma once

#include "userdata/Tooltips.h"

namespace sorvik::component
{
/** The program's own English tooltip file, as it is installed for a user who has none. */
juce::String shippedEnglishTooltips();

/**
    Fills a page's tooltip table from the user's tooltip file in the system's language, else the English one. A
    user without an English file is given the program's own first, so that tooltips show from the first start; a
    file already there, the user's own or one given before, is never touched.
*/
void loadPageTooltips (tooltips::Tooltips& table);
} // namespace sorvik::component
