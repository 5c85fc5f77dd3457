# Where `cmake --install` puts each part, relative to the install prefix (the conventional
# tree of GNUInstallDirs), and the paths the installed programs take from their own folder.
include(GNUInstallDirs)

# The program's identity on the desktop: its desktop entry docuvio-pro.desktop, which names
# its icon and window class, and the AppStream component (share/metainfo/ID.metainfo.xml).
set(DOCUVIO_APPSTREAM_ID org.example.docuvio.DocuvioPro)

# The program's "Resources" folder; the program finds it from its own folder.
set(DOCUVIO_INSTALL_RESOURCES_DIR ${CMAKE_INSTALL_DATADIR}/docuvio-pro/Resources CACHE STRING
  "Folder of the installed Resources, relative to the prefix")
file(RELATIVE_PATH DOCUVIO_INSTALLED_RESOURCES_FROM_PROGRAM
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${DOCUVIO_INSTALL_RESOURCES_DIR})

# The renderer plug-in goes where GStreamer looks for the system's plug-ins: the
# "pluginsdir" of gstreamer-1.0 relative to GStreamer's own prefix, so that an install to
# /usr puts it in the system's folder and one to another prefix in the same place below it.
pkg_get_variable(docuvio_gst_prefix gstreamer-1.0 prefix)
pkg_get_variable(docuvio_gst_plugins gstreamer-1.0 pluginsdir)
set(docuvio_gst_plugin_dir ${CMAKE_INSTALL_LIBDIR}/gstreamer-1.0)
if(docuvio_gst_prefix AND docuvio_gst_plugins)
  cmake_path(IS_PREFIX docuvio_gst_prefix "${docuvio_gst_plugins}" NORMALIZE docuvio_gst_below)
  if(docuvio_gst_below)
    file(RELATIVE_PATH docuvio_gst_plugin_dir ${docuvio_gst_prefix} ${docuvio_gst_plugins})
  endif()
endif()
set(DOCUVIO_INSTALL_GST_PLUGIN_DIR ${docuvio_gst_plugin_dir} CACHE STRING
  "Folder of the installed renderer plug-in, relative to the prefix")
