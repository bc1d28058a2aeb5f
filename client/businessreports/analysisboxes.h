#pragma once

class QComboBox;

// The year and month lists of the analysis windows.
namespace AnalysisBoxes {

// Every year from `firstYear` to the current one, the current one chosen.
QComboBox *yearBox(int firstYear);
// "01" to "12", the current month chosen.
QComboBox *monthBox();
// Chooses the year when the list has it.
void chooseYear(QComboBox *box, int year);

}
