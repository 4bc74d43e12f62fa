#pragma once

#include "data/ui/datagrid.h"

#include <initializer_list>

// The columns of the rooms table zf_fjb as the room grids title them. Each grid names the fields it shows,
// in its order.
namespace roomcolumns {

DataGrid::Column column(const char *field);
QList<DataGrid::Column> columns(std::initializer_list<const char *> fields);

} // namespace roomcolumns
