#pragma once

// Loads Qt's own Chinese texts (qtbase_zh_CN), so that standard buttons and dialogs read
// "确定", "取消", "是", "否" like the rest of the program. Call once after the application
// object exists. False when the translation is not installed: Qt's texts then stay English.
bool installQtChineseTranslation();
