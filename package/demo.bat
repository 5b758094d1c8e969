@ECHO OFF
REM Pulsewind 2.0: the demo. Plays the package's song UNVEILED.MOD.
REM Installs the player first when PULS.EXE is not there yet.
IF NOT EXIST PULS.EXE PULSINST
PULS UNVEILED
