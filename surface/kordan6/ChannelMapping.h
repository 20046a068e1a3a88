#pragma once

#include "userdata/ChoiceLists.h"
#include "ui/DeviceRoot.h"
#include "ui/ComponentIdentity.h"
#include "ui/Panels.h"

#include <memory>
#include <utility>
#include <vector>

namespace sorvik::component::kordan6
{
/** One row of the mapping: the USB input channel pair and the name of what it carries. */
using MappingRow = std::pair<juce::String, juce::String>;

/**
    The nine rows of the channel mapping: one per channel item, in their order, each
    named by the user's name for its source or its default name. The first row ("Input
    1/2") carries the source that the input 1/2 override puts there (input12Source, the
    raw signed byte of the interface); a value that names no channel item leaves it on
    the mic/line/instrument inputs. The user's names are read anew on every call.
*/
std::vector<MappingRow> computeChannelMapping (std::int8_t input12Source);

/** The read-only table of the rows: "USB input channel" and "Name". */
class ChannelMappingTable : public Component, public juce::TableListBoxModel
{
public:
    explicit ChannelMappingTable (std::vector<MappingRow> rows);
    ~ChannelMappingTable() override;

    void resized() override;

    /** The rows it holds. */
    int getNumRows() override { return static_cast<int> (rows.size()); }
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;

    void setRows (std::vector<MappingRow> newRows);
    const std::vector<MappingRow>& getRows() const noexcept { return rows; }
    juce::TableListBox& getTable() noexcept { return table; }

private:
    std::vector<MappingRow> rows;
    juce::TableListBox table;
};

/**
    The "Channel mapping info" section of the Kordan 6 settings: which signal the
    interface sends to the computer on each stereo USB input pair. It follows the input
    1/2 override (HardwareBox/Input12Source): every change of it recomputes the rows.
*/
class MappingInfoComponent : public Component,
                             public DeviceRootReferrer,
                             public ref::ComponentIdentity<ref::ListeningPropertyBinder>
{
public:
    explicit MappingInfoComponent (DeviceRoot& root);
    ~MappingInfoComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void propertiesBound() override {}
    /** Any change of a bound value: reads Input12Source again and recomputes the rows. */
    void valueChanged (juce::Value& value) override;

    /** Recomputes the rows; with refreshTable the table shows them. */
    void updateMapping (bool refreshTable);

    const std::vector<MappingRow>& getMapping() const noexcept { return mapping; }
    ChannelMappingTable& getTable() noexcept { return *mappingTable; }

private:
    std::unique_ptr<ChannelMappingTable> mappingTable;
    std::int8_t input12Source = 0;
    std::vector<MappingRow> mapping;
};
} // namespace sorvik::component::kordan6
