#include <Vorn/Utility/Resources.hpp>

#include <Vorn/Utility/LoadableFile.hpp>
#include <Vorn/Utility/SfmlErrorStream.hpp>

Resources::Cache& Resources::resources() {
    // A local static is built the first time any file asks for a resource,
    // whatever order the files' statics are built in.
    // The cached music streams from threads of their own until the cache is
    // destroyed at exit; the guarded error stream, built first, outlives them.
    vorn::SfmlErrorStream::guard();
    static Cache cache(10);
    return cache;
}

bool Resources::loadable(const std::string& path) { return vorn::LoadableFile::admits(path); }
