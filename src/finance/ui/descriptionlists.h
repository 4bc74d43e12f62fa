#pragma once

class QComboBox;

// The remembered income and expense descriptions, offered again in the two drop-downs (their texts empty).
namespace descriptionlists {
void fill(QComboBox *income, QComboBox *expense);
}
