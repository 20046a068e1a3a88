/*
 * Builds and shows the table that pairs each channel item's label with its user name. The "Input
 * 1/2" row takes the name of whichever item the Input12Source value points to.
 * MappingInfoComponent recomputes the rows whenever a bound value changes and passes them to the
 * table.
 */
#include "surface/kordan6/ChannelMapping.h"

#include "tree/Identifiers.h"
#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component::kordan6
{
using namespace colorid;

// If no item's id equals the source, the Input 1/2 row keeps its own name; if several do, the
// first one wins.
std::vector<MappingRow> computeChannelMapping (std::int8_t input12Source)
{
    const auto& items = co::getChannelItemNames();
    std::vector<MappingRow> rows;
    rows.reserve (items.size());
    for (const auto& item : items)
    {
        auto name = co::userChannelName (item);
        if (item.label == "Input 1/2")
            for (const auto& source : items)
                if (source.id == input12Source)
                {
                    name = co::userChannelName (source);
                    break;
                }
        rows.emplace_back (item.label, name);
    }
    return rows;
}

//==============================================================================
ChannelMappingTable::ChannelMappingTable (std::vector<MappingRow> r)
    : rows (std::move (r))
{
    addAndMakeVisible (table);
    // The destructor clears the model again, so the table does not call back into this object
    // while it is being destroyed.
    table.setModel (this);

    auto& header = table.getHeader();
    header.setPopupMenuActive (false);

    table.setColour (juce::ListBox::outlineColourId, findColour (kColorText));
    table.setColour (juce::ListBox::backgroundColourId, findColour (kColorPanelBackground));
    table.setOutlineThickness (1);

    // Only the visible flag is set and the minimum, maximum and width are the same, so the columns
    // cannot be resized.
    const auto fixed = juce::TableHeaderComponent::visible;
    // Column ids 1 and 2 are what paintCell uses to choose between the label and the name.
    header.addColumn (juce::translate ("USB input channel"), 1, 171, 171, 171, fixed);
    header.addColumn (juce::translate ("Name"), 2, 170, 170, 170, fixed);
    table.setRowHeight (30);

    header.setColour (juce::TableHeaderComponent::textColourId, findColour (kColorText));
    header.setColour (juce::TableHeaderComponent::backgroundColourId, findColour (kColorEmptyPanelBackground));
    header.setColour (juce::TableHeaderComponent::outlineColourId, findColour (kColorText));
}

ChannelMappingTable::~ChannelMappingTable()
{
    table.setModel (nullptr);
}

void ChannelMappingTable::resized()
{
    table.setBounds (getLocalBounds().reduced (8));
}

void ChannelMappingTable::setRows (std::vector<MappingRow> newRows)
{
    rows = std::move (newRows);
    table.updateContent();
    table.repaint();
}

void ChannelMappingTable::paintRowBackground (juce::Graphics& g, int, int width, int height, bool)
{
    g.setColour (getLookAndFeel().findColour (kColorText));
    // Each row is drawn with a line along its bottom edge.
    g.drawLine (0.0f, (float)height, (float)width, (float)height);
}

void ChannelMappingTable::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    // The guard is needed because setRows can replace the rows with a shorter list.
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;
    const auto& row = rows[(std::size_t)rowNumber];
    g.setColour (getLookAndFeel().findColour (kColorText));
    g.setFont (fonts::Default (14.0f));
    g.drawText (columnId == 1 ? row.first : row.second, 10, 0, width - 4, height, juce::Justification::centredLeft,
                true);
    if (columnId == 1)
        g.fillRect (width - 1, 0, 1, height); // between the two columns
}

//==============================================================================
MappingInfoComponent::MappingInfoComponent (DeviceRoot& root)
    : DeviceRootReferrer (root)
    , ComponentIdentity (ref::Paths{ref::Path{}, ref::Path (id::Input12Source, true)})
{
    // The table does not exist yet, so nothing is refreshed; the table then takes a copy of the
    // rows.
    updateMapping (false);
    mappingTable = std::make_unique<ChannelMappingTable> (mapping);
    addAndMakeVisible (*mappingTable);
}

MappingInfoComponent::~MappingInfoComponent() = default;

void MappingInfoComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (kColorWindowBackground));
}

void MappingInfoComponent::resized()
{
    // 359 = 8 + 1 + 171 + 170 + 1 + 8: the two fixed columns plus the outline and the 8-pixel
    // margin on each side.
    mappingTable->setBounds (20, 0, 359, 316);
}

void MappingInfoComponent::valueChanged (juce::Value&)
{
    // Index 1 is the Input12Source path; when that property is missing, the source is taken as 0.
    auto* source = getProperty (1);
    input12Source = source != nullptr
                        ? static_cast<std::int8_t> (static_cast<int> (source->getValueObject().getValue()))
                        : std::int8_t{0};
    // Any change to a bound value recomputes the whole mapping.
    updateMapping (true);
}

void MappingInfoComponent::updateMapping (bool refreshTable)
{
    mapping = computeChannelMapping (input12Source);
    if (refreshTable && mappingTable != nullptr)
        mappingTable->setRows (mapping);
}
} // namespace sorvik::component::kordan6
