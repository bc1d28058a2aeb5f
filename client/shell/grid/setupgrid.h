#pragma once

class DataGrid;

// The standard set-up of every grid, when its window is shown: colours and font size from
// the local settings ([System] FontColor, LineColor, BackColor, GridFontSize), number
// formats by field name, and the user's captions for the goods fields and custom fields.
void SetupGrid(DataGrid *grid);
