#pragma once

#include <QValidator>
#include <cstddef>

namespace qx {

/// Holds a line edit to the name limit of the core (kMaxEntryNameLength characters, the blanks
/// around the name not counted). A change that would pass the limit keeps only as much of what it
/// put before the cursor as fits: a key typed at the limit is not taken, a paste is cut. A longer
/// text the edit was given (the present name a rename starts from) may be shortened, never
/// lengthened.
class TypedNameLimit : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    /// The length of the text the edit now holds, as entryNameLength counts it; call it whenever
    /// the text changed.
    void setShownLength(std::size_t length) { m_shownLength = length; }

    State validate(QString& input, int& pos) const override;

private:
    std::size_t m_shownLength = 0;
};

} // namespace qx
