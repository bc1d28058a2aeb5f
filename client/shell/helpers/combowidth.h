#pragma once

class QComboBox;

// Widens the drop-down list so the longest item shows whole: its length in characters
// (GBK bytes, so a Chinese character counts two) times the width of "0" in the combo's font, plus 25 pixels.
void FitComboDropDownWidth(QComboBox *combo);
