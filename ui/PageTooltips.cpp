/*
 * Installs the shipped English tooltips under "en", then fills a page's table in the system
 * language, with English as the fallback.
 */
#include "ui/PageTooltips.h"

#include "ui/Artwork.h"
#include "userdata/Platform.h"

namespace sorvik::component
{
juce::String shippedEnglishTooltips()
{
    return loadText ("tooltips_en.txt");
}

void loadPageTooltips (tooltips::Tooltips& table)
{
    tooltips::Tooltips::installTooltipFile ("en", shippedEnglishTooltips());
    table.loadTooltips (platform::systemLanguageCode(), "en");
}
} // namespace sorvik::component
