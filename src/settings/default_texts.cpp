/*
 * Holds the program's built-in English texts as compile-time arrays of key and text pairs, one
 * array per strings file, and hands them out through two functions. DefaultLanguageTables gives
 * the five language tables in the order the loader walks them. DefaultInfoTable gives the single
 * information table, which is kept out of that list because it is read from one fixed folder.
 * Every key and text is a u16string_view over a string literal, so the arrays have static storage
 * and spans over them stay valid for the whole run. The general table uses its English wording as
 * its key, so key and text there are identical, while the other tables key each text by a short
 * identifier with a suffix such as .title or .ibShadowedToolTip.
 */
#include "settings/default_texts.h"

namespace Zivi {
namespace {

    // "Localizable.strings": general texts, keyed by their English wording.
    constexpr DefaultText kLocalizable[] = {
        { u"%d hours %d minutes %d seconds", u"%d hours %d minutes %d seconds" },
        { u"Brightness", u"Brightness" },
        { u"Choose Save Location", u"Choose Save Location" },
        { u"Device was disconnected", u"Device was disconnected" },
        { u"Export image file", u"Export image file" },
        { u"Flip Horizontal", u"Flip Horizontal" },
        { u"Flip Vertical", u"Flip Vertical" },
        { u"Freeze", u"Freeze" },
        { u"Import image file", u"Import image file" },
        { u"No", u"No" },
        { u"Open file", u"Open file" },
        { u"Reconnect and try again.", u"Reconnect and try again." },
        { u"Rotate", u"Rotate" },
        { u"Save Image", u"Save Image" },
        { u"Picture not saved", u"Picture not saved" },
        { u"Picture not opened", u"Picture not opened" },
        { u"Picture too large", u"Picture too large" },
        { u"Video not opened", u"Video not opened" },
        { u"Missing GStreamer plug-in", u"Missing GStreamer plug-in" },
        { u"Start Preview", u"Start Preview" },
        { u"Start Recording", u"Start Recording" },
        { u"Stop Recording", u"Stop Recording" },
        { u"Will Stop Self Timer ?", u"Will Stop Self Timer ?" },
        { u"Will you stop recording ?", u"Will you stop recording ?" },
        { u"Yes", u"Yes" },
        { u"Zoom", u"Zoom" },
        { u"Zoom In", u"Zoom In" },
        { u"Zoom Out", u"Zoom Out" },
        { u"On", u"On" },
        { u"Off", u"Off" },
        { u"Recording Stopped", u"Recording Stopped" },
        { u"Recording repaired", u"Recording repaired" },
        { u"The camera was disconnected.", u"The camera was disconnected." },
        { u"The folder cannot be created.", u"The folder cannot be created." },
    };

    // "ColorPick.strings": the colour dialog.
    constexpr DefaultText kColorPick[] = {
        { u"Color", u"Color" },
        { u"Basic colors:", u"Basic colors:" },
        { u"Custom colors:", u"Custom colors:" },
        { u"Opacity:", u"Opacity:" },
        { u"Define Custom Colors >>", u"Define Custom Colors >>" },
        { u"OK", u"OK" },
        { u"Cancel", u"Cancel" },
        { u"Help", u"Help" },
        { u"Color left", u"Color left" },
        { u"Color right", u"Color right" },
        { u"Hue:", u"Hue:" },
        { u"Sat:", u"Sat:" },
        { u"Lum:", u"Lum:" },
        { u"Val:", u"Val:" },
        { u"Red:", u"Red:" },
        { u"Green:", u"Green:" },
        { u"Blue:", u"Blue:" },
        { u"Add to Custom Colors", u"Add to Custom Colors" },
        { u"HTML:", u"HTML:" },
        { u"Pick Screen Color", u"Pick Screen Color" },
    };

    // "MainMenu.strings": window title, menu titles and the tool tips of the bars.
    constexpr DefaultText kMainMenu[] = {
        { u"00t-ip-TwH.ibShadowedToolTip", u"Live Mode" },
        { u"1Mg-pb-JXp.ibShadowedToolTip", u"Auto focus" },
        { u"1Xt-HY-uBw.title", u"Docuvio Pro" },
        { u"2nK-dY-ZMc.title", u"Edit" },
        { u"3Bm-tf-ncm.ibShadowedToolTip", u"Export your drawing" },
        { u"3R6-Lx-fq7.ibShadowedToolTip", u"Fill Color" },
        { u"4HC-M6-jHH.ibShadowedToolTip", u"Flip horizontally" },
        { u"4sb-4s-VLi.title", u"Quit Docuvio Pro" },
        { u"5HY-Tz-KGK.ibShadowedToolTip", u"Arrow" },
        { u"5kV-Vb-QxS.title", u"About Docuvio Pro" },
        { u"5ou-K1-KaT.ibShadowedToolTip", u"Drawing mode" },
        { u"98s-Uq-BBd.ibShadowedToolTip", u"Interval Timer Shooting" },
        { u"9Fr-fK-5Ok.ibShadowedToolTip", u"White board" },
        { u"9SA-yf-aE8.ibShadowedToolTip", u"Aspect Ratio" },
        { u"A0j-0z-CRe.title", u"Redo" },
        { u"AM5-MI-VDN.ibShadowedToolTip", u"Flip vertically" },
        { u"AYu-sK-qS6.title", u"Main Menu" },
        { u"BOF-NM-1cW.title", u"Preference..." },
        { u"Bvg-jv-XVE.ibShadowedToolTip", u"Rectangle" },
        { u"EN4-zG-JBy.ibShadowedToolTip", u"Play / Pause" },
        { u"Ef5-kv-RD1.ibShadowedToolTip", u"Snapshot with your drawing" },
        { u"HoW-U7-Gkr.ibShadowedToolTip", u"Selection" },
        { u"Iiv-up-qj6.ibShadowedToolTip", u"Black board" },
        { u"Kd2-mp-pUS.title", u"Show All" },
        { u"LVH-vr-clz.title", u"Cut" },
        { u"MJQ-yR-YhY.ibShadowedToolTip", u"Freeze the live view" },
        { u"MNf-Ib-GBb.ibShadowedToolTip", u"Aspect Ratio" },
        { u"NMo-om-nkz.title", u"Services" },
        { u"NsO-bf-I5f.ibShadowedToolTip", u"Width" },
        { u"Nvt-kJ-GxR.ibShadowedToolTip", u"Record / Stop" },
        { u"O7Z-yE-LuM.ibShadowedToolTip", u"Redo" },
        { u"Olw-nP-bQN.title", u"Hide Docuvio Pro" },
        { u"Q0U-8d-VAV.ibShadowedToolTip", u"Rotate" },
        { u"QvC-M9-y7g.title", u"Docuvio Pro" },
        { u"Sr9-Ol-s5j.ibShadowedToolTip", u"Fonts" },
        { u"T1e-EI-riC.ibShadowedToolTip", u"Open file" },
        { u"TNX-Nf-CZV.ibShadowedToolTip", u"Brightness" },
        { u"Ub2-Eb-PeJ.ibShadowedToolTip", u"Brightness" },
        { u"VTY-sj-aZm.ibShadowedToolTip", u"Erase all/selection" },
        { u"Vdr-fp-XzO.title", u"Hide Others" },
        { u"WqB-lw-VEo.ibShadowedToolTip", u"Zoom Out" },
        { u"XqE-ze-iYi.title", u"Edit" },
        { u"a7P-Vm-crK.ibShadowedToolTip", u"Ink Color" },
        { u"bvp-xY-akd.ibShadowedToolTip", u"Volume" },
        { u"cHz-BJ-IfN.ibShadowedToolTip", u"Volume" },
        { u"elP-l3-u0i.ibShadowedToolTip", u"Zoom In" },
        { u"eri-n4-5K7.ibShadowedToolTip", u"Undo" },
        { u"ey5-aO-vcO.ibShadowedToolTip", u"Rotate" },
        { u"hDA-Uf-iZB.ibShadowedToolTip", u"About" },
        { u"hdF-Ha-bJv.ibShadowedToolTip", u"Line" },
        { u"hz9-B4-Xy5.title", u"Services" },
        { u"jxG-Uu-v6M.title", u"Select All" },
        { u"lqW-xM-9jm.title", u"Copy" },
        { u"oWC-AM-It9.title", u"Undo" },
        { u"qK5-JY-tTs.ibShadowedToolTip", u"Duplicate" },
        { u"rIj-Kg-o7C.ibShadowedToolTip", u"Import an image file" },
        { u"rix-Gh-Qb4.ibShadowedToolTip", u"Text" },
        { u"rlK-GF-9GW.ibShadowedToolTip", u"Freehand" },
        { u"tfg-oN-jLy.ibShadowedToolTip", u"Setting" },
        { u"uQy-DD-JDr.title", u"Docuvio Pro" },
        { u"vEA-vB-nkO.ibShadowedToolTip", u"Width" },
        { u"vvo-0d-bhW.ibShadowedToolTip", u"Playback Mode" },
        { u"wCr-tE-olk.ibShadowedToolTip", u"Cut Out" },
        { u"xrG-Mo-dmX.ibShadowedToolTip", u"Ellipse" },
        { u"yYT-eq-rbg.ibShadowedToolTip", u"Eraser" },
        { u"zYO-he-CJU.title", u"Save file" },
        { u"zlr-uF-yTw.title", u"Paste" },
    };

    // "QVLDeviceSettings.strings": the settings dialog.
    constexpr DefaultText kDeviceSettings[] = {
        { u"7QF-Eh-0OU.title", u"Device" },
        { u"CUd-dd-bVb.title", u"High" },
        { u"F0z-JX-Cv5.title", u"Setting" },
        { u"IAb-VO-SKT.title", u"Frame rate" },
        { u"PCv-Vg-Nw7.title", u"Medium" },
        { u"SXd-zj-wCI.title", u"Save location" },
        { u"azu-9g-mAF.title", u"Audio" },
        { u"fcd-X0-Xcd.title", u"Start Preview" },
        { u"kVu-yY-Z83.title", u"Flicker" },
        { u"rCb-sC-LL3.title", u"Device" },
        { u"sJO-CK-I5M.title", u"Low" },
        { u"sdx-lr-k38.title", u"Choose" },
        { u"sgh-ux-r7K.title", u"Video" },
        { u"ssg-FQ-RvL.title", u"Format" },
        { u"txs-QC-v8s.title", u"Format" },
        { u"ukH-2O-3LJ.title", u"Close" },
        { u"vcV-Ku-baL.title", u"Quality" },
        { u"hkt-E0-x1j.title", u"System Preferences" },
        { u"jPJ-pY-7W2.title", u"Language" },
        { u"kvB-co-OOI.title", u"(You must restart the application to take effect.)" },
        { u"e4u-Ot-phP.title", u"(System Default)" },
        { u"w5b-Rt-zuZ.title", u"English" },
    };

    // "QVLIntervalTimer.strings": the interval-timer dialog.
    constexpr DefaultText kIntervalTimer[] = {
        { u"8dT-Sj-gZQ.alternateTitle", u"Pause" },
        { u"8dT-Sj-gZQ.title", u"Run" },
        { u"N1r-Cf-mRY.title", u"Progress" },
        { u"cjg-xj-usJ.title", u"seconds" },
        { u"dV1-uc-Wh9.title", u"Total Count" },
        { u"gUh-Ij-Wa5.title", u"Interval Time" },
        { u"jRD-MR-XuB.title", u"hours" },
        { u"k9W-bp-SKk.title", u"minutes" },
        { u"pfg-mb-dAq.title", u"Required Time" },
        { u"vAh-k0-CfV.title", u"Interval Timer" },
    };

    // Defaults for the information table, whose single key supplies the bundle name before
    // InfoPlist.strings is read; it carries no file name here, so it is reached only through
    // DefaultInfoTable, which pairs it with one.
    constexpr DefaultText kInfo[] = {
        { u"CFBundleName", u"Docuvio Pro" },
    };

    // LoadLanguageTables walks this array in this order, entering each table's defaults and then
    // reading that table's file before it moves on to the next entry. The file names are also
    // compared as plain text: the loader picks StripPositionalMarks only for the entry named
    // exactly u"Localizable.strings", so renaming that entry changes which rules its file is read
    // with. That table is the one holding kDurationFormatKey, so its wording in kLocalizable must
    // stay equal to the header constant. A new entry here is picked up by the loader with no other
    // change.
    constexpr DefaultTextTable kLanguageTables[] = {
        { u"Localizable.strings", kLocalizable },
        { u"ColorPick.strings", kColorPick },
        { u"MainMenu.strings", kMainMenu },
        { u"QVLDeviceSettings.strings", kDeviceSettings },
        { u"QVLIntervalTimer.strings", kIntervalTimer },
    };

} // namespace

// Returns a view over the table descriptors; nothing is built or copied per call, and because the
// arrays have static storage the span may be kept for the program's life.
std::span<const DefaultTextTable> DefaultLanguageTables()
{
    // The array converts to a span whose size comes from the array's bound, so adding or removing
    // an entry needs no change here.
    return kLanguageTables;
}

// Built anew on each call as a small value, but its span points into kInfo, whose storage is
// static, so a kept copy never dangles.
DefaultTextTable DefaultInfoTable()
{
    // The file name is given here rather than in kLanguageTables because LoadBundleInfo reads this
    // table from the English folder whatever the language, while the listed tables are read from
    // the chosen language's folder.
    return { u"InfoPlist.strings", kInfo };
}

} // namespace Zivi
