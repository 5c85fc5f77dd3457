# What the Debian package depends on and recommends beyond the shared libraries the program
# links (dpkg-shlibdeps finds those, the X11 platform plug-in of libqt6gui6 among them). Read by
# cmake/Package.cmake, and by the test that keeps them honest
# (tests/install/package_dependencies_test.cpp).
#
# Depends, what the program cannot work without:
# - gstreamer1.0-plugins-base: decodebin, appsink, videoconvert, audioconvert, audioresample,
#   volume, capsfilter and the test camera's videotestsrc;
# - gstreamer1.0-plugins-good: the cameras' v4l2src and their device provider, jpegdec (and
#   the test camera's jpegenc), the sound server's pulsesrc and pulsesink, autoaudiosink, and
#   the ".avi" and ".mp4" demuxers;
# - gstreamer1.0-plugins-ugly: the ASF demuxer that reads the program's own recordings (".wmv");
# - gstreamer1.0-libav: the WMV and WMA decoders of those recordings, and H.264, AAC and
#   MPEG video for ".mp4" and ".mpg";
# - qt6-image-formats-plugins: TIFF pictures, which import and export offer.
# Recommends, where the program works without them:
# - gstreamer1.0-plugins-bad: the MPEG program-stream demuxer of ".mpg" files and the H.264 and
#   MPEG-2 video parsers decodebin puts before those decoders (".mp4" and ".mpg"). A large
#   package that pulls many libraries; without it the camera, recording and the program's own
#   recordings work, and opening another video names the missing plug-in in a tip;
# - fonts-noto-cjk: Japanese, Korean and Traditional Chinese texts, which no other font the
#   package pulls in covers;
# - fonts-crosextra-carlito, fonts-liberation2: the metrics of the fonts the program names
#   (Calibri, Arial), also for Russian; without them the texts are set in another font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-bad, fonts-noto-cjk, fonts-crosextra-carlito, fonts-liberation2")
