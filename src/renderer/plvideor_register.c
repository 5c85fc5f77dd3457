/* plvideor-register: installs the renderer plug-in where GStreamer looks for this user's
 * plug-ins ($XDG_DATA_HOME/gstreamer-1.0/plugins, by default
 * ~/.local/share/gstreamer-1.0/plugins), or removes it from there with --unregister. The
 * plug-in installed is the one built beside this command, in ../lib/gstreamer-1.0/, or in
 * an installed tree the one installed with it. */
#include "plvideor/video_renderer_control.h"

#include <errno.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <string.h>

enum
{
  EXIT_DONE = 0,
  EXIT_FAILED = 1,
  EXIT_USAGE = 2
};

static const char usage[] =
    "Usage: plvideor-register [--unregister]\n"
    "Installs the renderer plug-in (" PLVIDEOR_PLUGIN_FILE_NAME ") in\n"
    "$XDG_DATA_HOME/gstreamer-1.0/plugins (default ~/.local/share/gstreamer-1.0/plugins),\n"
    "where GStreamer finds it for this user; --unregister removes it from there.\n"
    "Exit status: 0 done, 1 failed (nothing changed), 2 wrong usage.\n";

/* The file in the folder GStreamer scans for the user's plug-ins. GStreamer takes the folder
 * from GLib's user data folder, and so does this. */
static gchar *
user_plugin_path (void)
{
  return g_build_filename (g_get_user_data_dir (), "gstreamer-1.0", "plugins",
      PLVIDEOR_PLUGIN_FILE_NAME, NULL);
}

/* The plug-in that came with this command: the one built beside it in the build folder,
 * else the one installed with it (the system's plug-in folder of its prefix). When neither
 * exists, the build folder's path, so the error names where it was looked for. */
static gchar *
built_plugin_path (void)
{
  GError *error = NULL;
  gchar *self, *folder, *path, *installed;

  self = g_file_read_link ("/proc/self/exe", &error);
  if (self == NULL) {
    fprintf (stderr, "plvideor-register: cannot find this command's folder: %s\n",
        error->message);
    g_error_free (error);
    return NULL;
  }
  folder = g_path_get_dirname (self);
  path = g_build_filename (folder, PLVIDEOR_PLUGIN_DIR_FROM_BIN,
      PLVIDEOR_PLUGIN_FILE_NAME, NULL);
  installed = g_build_filename (folder, PLVIDEOR_INSTALLED_PLUGIN_DIR_FROM_BIN,
      PLVIDEOR_PLUGIN_FILE_NAME, NULL);
  if (!g_file_test (path, G_FILE_TEST_EXISTS)
      && g_file_test (installed, G_FILE_TEST_EXISTS)) {
    g_free (path);
    path = installed;
  } else {
    g_free (installed);
  }
  g_free (folder);
  g_free (self);
  return path;
}

/* Copies the built plug-in over the installed one through a temporary file in the same
 * folder and a rename, so GStreamer never sees a half-written file and a program that has
 * the old copy loaded keeps it intact. Registering again replaces the one copy. */
static int
register_plugin (const gchar * installed)
{
  GError *error = NULL;
  gchar *source, *folder, *contents = NULL;
  gsize length = 0;
  gboolean replacing;
  int status = EXIT_FAILED;

  source = built_plugin_path ();
  if (source == NULL)
    return EXIT_FAILED;
  folder = g_path_get_dirname (installed);
  replacing = g_file_test (installed, G_FILE_TEST_EXISTS);

  if (!g_file_get_contents (source, &contents, &length, &error)) {
    fprintf (stderr, "plvideor-register: cannot read the plug-in: %s\n",
        error->message);
  } else if (g_mkdir_with_parents (folder, 0700) != 0) {
    fprintf (stderr, "plvideor-register: cannot create %s: %s\n", folder,
        g_strerror (errno));
  } else if (!g_file_set_contents_full (installed, contents, (gssize) length,
          G_FILE_SET_CONTENTS_CONSISTENT, 0755, &error)) {
    fprintf (stderr, "plvideor-register: cannot install the plug-in: %s\n",
        error->message);
  } else {
    printf ("plvideor-register: %s %s\n", replacing ? "replaced" : "installed",
        installed);
    status = EXIT_DONE;
  }

  g_clear_error (&error);
  g_free (contents);
  g_free (folder);
  g_free (source);
  return status;
}

static int
unregister_plugin (const gchar * installed)
{
  GStatBuf info;

  if (g_lstat (installed, &info) != 0 && errno == ENOENT) {
    fprintf (stderr, "plvideor-register: not installed: there is no %s\n",
        installed);
    return EXIT_FAILED;
  }
  if (g_unlink (installed) != 0) {
    fprintf (stderr, "plvideor-register: cannot remove %s: %s\n", installed,
        g_strerror (errno));
    return EXIT_FAILED;
  }
  printf ("plvideor-register: removed %s\n", installed);
  return EXIT_DONE;
}

int
main (int argc, char **argv)
{
  gboolean unregister = FALSE;
  gchar *installed;
  int status;

  if (argc == 2 && (strcmp (argv[1], "--help") == 0
          || strcmp (argv[1], "-h") == 0)) {
    fputs (usage, stdout);
    return EXIT_DONE;
  }
  if (argc == 2 && strcmp (argv[1], "--unregister") == 0) {
    unregister = TRUE;
  } else if (argc != 1) {
    fputs (usage, stderr);
    return EXIT_USAGE;
  }

  installed = user_plugin_path ();
  status = unregister ? unregister_plugin (installed) :
      register_plugin (installed);
  g_free (installed);
  return status;
}
