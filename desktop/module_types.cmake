# The module types the player opens from the desktop: the tracker formats libxmp plays
# that shared-mime-info names (its freedesktop.org.xml; audio/x-mod also covers .ult,
# .mtm, .669, .med, .m15 and .uni). One list for the desktop entry, the AppStream record
# and what the player tells the session bus.
set(PULS_MODULE_TYPES audio/x-mod audio/x-xm audio/x-s3m audio/x-it audio/x-stm)
