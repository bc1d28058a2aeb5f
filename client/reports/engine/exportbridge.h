#pragma once

class QWidget;
struct ExportRequest;

// The one place a list window's "导出(&E)" reaches the export wizard.
void exportRowsToExcel(QWidget *parent, const ExportRequest &request);
