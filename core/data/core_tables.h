#pragma once

// The rules of the application core's own tables (users, settings, relationships). The data
// module declares them itself; every other subsystem declares its tables from its own folder.
namespace CoreTables {

void registra();

} // namespace CoreTables
