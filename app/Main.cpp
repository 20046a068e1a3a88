#include "app/TonvaneApplication.h"

START_JUCE_APPLICATION (sorvik::TonvaneApplication)
