# Sourced by test.sh and run.sh: how many jobs, and ccache when it is there.
# CCACHE_DISABLE=1 in the environment builds without the cache (ccache then only passes through).
JOBS=$(nproc 2>/dev/null || echo 2)
PELDA_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  PELDA_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Precompiled headers are only cacheable with these; paths are hashed relative to the
  # checkout, so another clone of the same commit hits the same entries.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
