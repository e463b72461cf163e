#include "support_reference.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    std::getline(in, cell, '|'); // before the first bar
    while (std::getline(in, cell, '|'))
        cells.push_back(Trim(cell));
    if (!cells.empty() && cells.back().empty())
        cells.pop_back();
    return cells;
}

} // namespace

ReferenceFuelTable LoadReferenceFuelTable1978()
{
    std::ifstream in(std::string(CORVATH_TEST_DATA_DIR) + "/reference/nfdrs/nfdrs.md");
    if (!in)
        throw std::runtime_error("reference notes nfdrs.md not found");
    const std::string dagger = "\xE2\x80\xA0";
    ReferenceFuelTable table;
    std::vector<std::string> header;
    bool inSection = false;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("### 5.2", 0) == 0)
            inSection = true;
        else if (line.rfind("### 5.3", 0) == 0)
            break;
        if (!inSection || line.rfind("|", 0) != 0)
            continue;
        const auto cells = Cells(line);
        if (cells.size() > 1 && cells[0] == "Model")
        {
            header = cells;
            continue;
        }
        if (header.empty() || cells.size() != header.size() || cells[0].size() != 1)
            continue;
        auto& row = table[cells[0][0]];
        for (size_t i = 2; i < cells.size(); ++i)
        {
            ReferenceCell cell;
            std::string text = cells[i];
            if (const size_t d = text.find(dagger); d != std::string::npos)
            {
                cell.disputed = true;
                text.erase(d, dagger.size());
            }
            if (text != "\xE2\x80\x93") // "–": the class does not exist in this model
                cell.value = std::stod(text);
            row[header[i]] = cell;
        }
        // Section 5.1: the SAV of the 10-h, 100-h and 1000-h classes is the same everywhere.
        row["SG10"] = {109.0, false};
        row["SG100"] = {30.0, false};
        row["SG1000"] = {8.0, false};
    }
    if (table.size() != 20)
        throw std::runtime_error("expected the 20 fuel models of 1978 in nfdrs.md section 5.2");
    return table;
}
