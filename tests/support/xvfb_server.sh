#!/bin/bash
# The tests' X server, for the scenes and the scripts alike: Xvfb on a screen
# of 1280 x 1024 and on a display it picks itself, which it names on file
# descriptor 3 once it accepts clients. No TCP: only this machine's clients.
exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp
