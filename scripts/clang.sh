# The Clang release whose compiler, libFuzzer and clang-format the scripts use:
# Debian 12's. The format check needs one fixed release, since releases lay out
# some code differently. Sourced by the other scripts.
clang_version=14
