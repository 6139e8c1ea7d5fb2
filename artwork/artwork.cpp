// The keyloft_artwork library holds no code: the images are in the resource
// objects that qt_add_resources() builds and hands on to the programs linking
// keyloft_artwork. A static library still needs one source file of its own.
