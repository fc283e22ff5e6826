#pragma once
// Choosing and creating the project directory: what the project-directory
// dialog does once the user has picked a folder.
#include <string>

// ProjectDirectory := Chosen; ProjectRootDirectory := its parent folder when
// the two differ; warns when the file system of the folder cannot be queried.
void TakeProjectDirectory(const std::string& Chosen);
// ImportDirectory of a project folder: its "ASCII" folder, with a trailing separator.
std::string ImportDirectoryFor(const std::string& ProjectFolder);
// Sets ImportDirectory and makes sure the project folders exist, asking before
// it creates missing ones. True when the project is taken (the dialog closes);
// false when the user declines, and then the three directories are as before
// `Previous` was taken.
struct ProjectDirectories {
  std::string ProjectDirectory, ProjectRootDirectory, ImportDirectory;
};
ProjectDirectories CurrentProjectDirectories();
bool ConfirmProjectDirectory(const ProjectDirectories& Previous);
// Asks for a name and creates the project <ParentFolder>/<name> with its
// folders. True when created (the project directory is then the new folder);
// false when cancelled, left empty, refused or not creatable.
bool CreateNewProjectDirectory(const std::string& ParentFolder);
