#include <Vorn/Utility/Resources.hpp>

Resources::Cache& Resources::resources()
{
    // A local static is built the first time any file asks for a resource,
    // whatever order the files' statics are built in.
    static Cache cache(10);
    return cache;
}
