#pragma once
// Limits of the client process that its start sets.

namespace qel {

// Raises the soft limit of open files to the hard one. The local proxy holds
// two descriptors per connection and the web engine many more; the common
// soft limit of 1,024 is far below what the system lets this process have.
// False when the limits could not be read or set (the process goes on with
// what it has).
bool raiseOpenFileLimit();

}  // namespace qel
